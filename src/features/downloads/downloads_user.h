// What the download engine takes from the session and the configuration: who downloads
// (the signed-in user, or the last one an offline session kept) and the two switches.
#pragma once

#include "platform/provider/provider.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kx {

struct DownloadsUser {
    QString userId;  // empty when the session knows nobody
    bool vip = false;  // VIP or super-administrator
    std::optional<QDateTime> vipExpiresAt;  // none for a super-administrator
    bool offline = false;  // restored without reaching the service

    friend bool operator==(const DownloadsUser&, const DownloadsUser&) = default;
};

struct DownloadsFeatures {
    bool offlineEnabled = true;    // true while no configuration is loaded
    bool purchaseOpen = false;     // false while no configuration is loaded

    friend bool operator==(const DownloadsFeatures&, const DownloadsFeatures&) = default;
};

// None while nobody is signed in.
extern const Provider<std::optional<DownloadsUser>> downloadsUserProvider;
extern const Provider<DownloadsFeatures> downloadsFeaturesProvider;

}  // namespace kx
