/*
 * Wires the client, the poller and the notification stream to the settings and the signed-in user.
 * Each provider watches what it depends on, so a new user or new settings rebuild it, and its
 * dispose callback shuts down what the earlier build made. Client and poller take the same
 * scheduler provider, so binding another one changes the timers of both.
 */
#include "core/realtime/realtime_providers.h"

#include "core/network/api_client.h"
#include "core/network/platform_transport.h"
#include "core/realtime/pusher_endpoint.h"
#include "core/realtime/pusher_settings.h"
#include "data/db/app_database.h"
#include "platform/async/spawn.h"

namespace kx {

RealtimeBackgroundMode realtimeBackgroundModeFor(DeviceKind kind) {
    return kind == DeviceKind::tv ? RealtimeBackgroundMode::stop : RealtimeBackgroundMode::keepAll;
}

const Provider<std::shared_ptr<TvScheduler>> realtimeSchedulerProvider(
    "realtimeSchedulerProvider", [](Ref&) { return std::shared_ptr<TvScheduler>(RealTvScheduler::shared()); });

const Provider<PusherConnector> pusherConnectorProvider("pusherConnectorProvider",
                                                        [](Ref&) { return websocketConnector(platformTrust()); });

const Provider<std::shared_ptr<PusherClient>> pusherClientProvider(
    "pusherClientProvider", [](Ref& ref) -> std::shared_ptr<PusherClient> {
        // Settings and user id are both watched before either is tested, so that whichever is
        // bound later still causes a rebuild.
        const std::optional<PusherSettings> settings = ref.watch(pusherSettingsProvider);
        const std::optional<QString> userId = ref.watch(realtimeUserIdProvider);
        if (!settings || !userId || userId->isEmpty())
            return nullptr;
        // Worked out before the client is made, so that a client exists only when it has an
        // address to connect to.
        const std::optional<QUrl> url = pusherEndpointUrl(*settings, ref.watch(realtimeEndpointProvider));
        if (!url)
            return nullptr;
        PusherClientOptions options;
        options.connector = ref.watch(pusherConnectorProvider);
        options.scheduler = ref.watch(realtimeSchedulerProvider);
        // Each connection attempt gets this same address; a changed endpoint arrives through a
        // rebuild, not through this function.
        options.endpoint = [url] { return url; };
        auto client = std::make_shared<PusherClient>(apiPusherAuthorizer(ref.watch(apiClientProvider), *settings),
                                                     *settings, *userId, std::move(options));
        // Disposing is a task that this callback cannot await, so it runs detached and may finish
        // after a new client has been made.
        ref.onDispose([client] { spawnDetached(client->dispose()); });
        return client;
    });

// Needs no realtime settings or endpoint, so notifications are still polled for a user who has no
// socket.
const Provider<std::shared_ptr<NotificationPoller>> notificationPollerProvider(
    "notificationPollerProvider", [](Ref& ref) -> std::shared_ptr<NotificationPoller> {
        const std::optional<QString> userId = ref.watch(realtimeUserIdProvider);
        if (!userId || userId->isEmpty())
            return nullptr;
        auto poller = std::make_shared<NotificationPoller>(ref.watch(apiClientProvider), ref.watch(appDatabaseProvider),
                                                           ref.watch(realtimeSchedulerProvider));
        ref.onDispose([poller] { poller->dispose(); });
        return poller;
    });

const StreamProvider<QList<AppNotification>> incomingNotificationsProvider(
    "incomingNotificationsProvider", [](Ref& ref, StreamSink<QList<AppNotification>> sink) {
        const std::shared_ptr<NotificationPoller> poller = ref.watch(notificationPollerProvider);
        if (!poller)
            return;
        // The dispose callback shares ownership of the subscription, which keeps it listening
        // after this function returns.
        auto subscription = std::make_shared<Broadcast<QList<AppNotification>>::Subscription>(
            poller->incoming().listen([sink](const QList<AppNotification>& items) { sink.add(items); }));
        // Ends listening on a rebuild, so that the earlier poller no longer feeds this sink.
        ref.onDispose([subscription] { subscription->reset(); });
    });

const Provider<RealtimeBackgroundMode> realtimeBackgroundModeProvider(
    "realtimeBackgroundModeProvider", [](Ref& ref) { return realtimeBackgroundModeFor(ref.watch(deviceKindProvider)); });

}  // namespace kx
