// The realtime websocket settings, and the user whose private channel is joined.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

struct PusherSettings {
    QString appKey;
    QString cluster;
    QString channelPrefix;
    QString authPath;
    bool operator==(const PusherSettings&) const = default;
};

// None until the start-up binds the loaded configuration's realtime section.
extern const Provider<std::optional<PusherSettings>> pusherSettingsProvider;

// None until the start-up binds the signed-in user's id.
extern const Provider<std::optional<QString>> realtimeUserIdProvider;

}  // namespace kx
