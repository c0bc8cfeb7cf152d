/*
 * Gives both providers an empty default: while either is none there is no client, and without a
 * user id no poller.
 */
#include "core/realtime/pusher_settings.h"

namespace kx {

const Provider<std::optional<PusherSettings>> pusherSettingsProvider(
    "pusherSettingsProvider", [](Ref&) { return std::optional<PusherSettings>(); });

const Provider<std::optional<QString>> realtimeUserIdProvider("realtimeUserIdProvider",
                                                              [](Ref&) { return std::optional<QString>(); });

}  // namespace kx
