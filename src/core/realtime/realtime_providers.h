// The realtime client and the notification poller of the signed-in user, the streams
// other features watch, and the background mode of this kind of device.
#pragma once

#include "core/layout/form_factor.h"
#include "core/notify/notification_poller.h"
#include "core/realtime/pusher_client.h"
#include "data/models/notification.h"
#include "platform/async/tv_scheduler.h"
#include "platform/provider/provider.h"

#include <QList>

#include <memory>

namespace kx {

enum class RealtimeBackgroundMode {
    stop,        // stop the socket and the poller in the background
    socketOnly,  // keep the socket, stop the periodic poll
    keepAll,     // leave both running
};

// TV stops in the background; every other kind keeps both running.
RealtimeBackgroundMode realtimeBackgroundModeFor(DeviceKind kind);

// The clock and timers of the client and the poller.
extern const Provider<std::shared_ptr<TvScheduler>> realtimeSchedulerProvider;
// How the client opens its socket: the platform's trust.
extern const Provider<PusherConnector> pusherConnectorProvider;

// None without realtime settings, a signed-in user or a realtime endpoint; disposed when
// rebuilt or disposed.
extern const Provider<std::shared_ptr<PusherClient>> pusherClientProvider;
// None without a signed-in user; disposed when rebuilt or disposed.
extern const Provider<std::shared_ptr<NotificationPoller>> notificationPollerProvider;
// The poller's new notifications; nothing without a poller.
extern const StreamProvider<QList<AppNotification>> incomingNotificationsProvider;
extern const Provider<RealtimeBackgroundMode> realtimeBackgroundModeProvider;

}  // namespace kx
