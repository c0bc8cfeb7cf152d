// What the devices page says about the account's devices: which one is this device,
// titles, kind labels, order, status lines, last-seen wording, the device rules, the
// sign-out question and the rename input's normalising and checks. Pure functions.
#pragma once

#include "services/session/auth_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx::devices {

// The service marks the calling device; the row id of this sign-in also counts.
bool isCurrentDevice(const AuthDevice& device, const std::optional<QString>& deviceRowId);
QString deviceTypeLabel(const QString& type, const QString& platform);
// The kind label, then " · " and the trimmed name when there is one.
QString deviceTitle(const AuthDevice& device);
// "Đang dùng", "Chưa rõ lần dùng cuối" or "Xem lần cuối <day>", then " · bản <version>".
QString deviceMeta(const AuthDevice& device, bool isCurrent,
                   const QDateTime& now = QDateTime::currentDateTime());
// By local calendar dates: "hôm nay", "hôm qua", "<n> ngày trước" below a week, else dd/MM/yyyy.
QString lastSeenText(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());
// This device first, then the most recently seen (or created); undated devices last.
QList<AuthDevice> sortDevices(const QList<AuthDevice>& devices, const std::optional<QString>& deviceRowId);
QStringList deviceRules(int maxStreams);

struct RemoveDeviceQuestion {
    QString message;
    QString title;
};
RemoveDeviceQuestion removeDeviceConfirm(const AuthDevice& device, bool isCurrent);

// Every run of white space becomes one space; then trimmed.
QString normalizeDeviceName(const QString& text);
// None when the normalised name is acceptable, else the error text.
std::optional<QString> validateDeviceName(const QString& text);

inline constexpr int maxDeviceNameLength = 60;

}  // namespace kx::devices
