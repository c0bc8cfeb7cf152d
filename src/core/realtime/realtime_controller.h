// The realtime controller: made once a user is signed in and a configuration is loaded,
// it runs the realtime client and the notification poller while the app is in front,
// and polls at once whenever a realtime event arrives.
#pragma once

#include "core/realtime/app_lifecycle.h"
#include "core/realtime/realtime_providers.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class RealtimeController {
public:
    RealtimeController(std::shared_ptr<PusherClient> client, std::shared_ptr<NotificationPoller> poller,
                       RealtimeBackgroundMode mode, std::shared_ptr<AppLifecycle> lifecycle);
    ~RealtimeController();
    RealtimeController(const RealtimeController&) = delete;
    RealtimeController& operator=(const RealtimeController&) = delete;

    // Observes the lifecycle, answers each event with a poll, and resumes.
    void attach();
    // Stops observing and listening, and pauses.
    void detach();
    void didChangeAppLifecycleState(AppLifecycleState state);

    const std::shared_ptr<PusherClient>& client() const { return m_client; }
    const std::shared_ptr<NotificationPoller>& poller() const { return m_poller; }
    RealtimeBackgroundMode mode() const { return m_mode; }
    bool attached() const { return m_attached; }

    // How many were made in this process.
    static int created();

private:
    void resume();
    void pause();
    void background();

    std::shared_ptr<PusherClient> m_client;
    std::shared_ptr<NotificationPoller> m_poller;
    RealtimeBackgroundMode m_mode;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    Broadcast<AppLifecycleState>::Subscription m_lifecycleSubscription;
    Broadcast<RealtimeEvent>::Subscription m_events;
    bool m_attached = false;
};

// Kept once created, rebuilt for another user, other settings or another kind of device;
// attached when built, detached when rebuilt or disposed.
extern const Provider<std::shared_ptr<RealtimeController>> realtimeControllerProvider;

}  // namespace kx
