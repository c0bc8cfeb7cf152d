/*
 * Ties the client and the poller to the app's lifecycle: attaching subscribes and starts both,
 * lifecycle changes start or stop them, and detaching undoes it all. Either may be null, so each
 * use checks first. A realtime event only prompts a poll, so new data arrives through the poller.
 */
#include "core/realtime/realtime_controller.h"

#include "platform/async/spawn.h"

namespace kx {

namespace {
int s_created = 0;
}  // namespace

RealtimeController::RealtimeController(std::shared_ptr<PusherClient> client, std::shared_ptr<NotificationPoller> poller,
                                       RealtimeBackgroundMode mode, std::shared_ptr<AppLifecycle> lifecycle)
    : m_client(std::move(client)), m_poller(std::move(poller)), m_mode(mode), m_lifecycle(std::move(lifecycle)) {
    ++s_created;
}

RealtimeController::~RealtimeController() {
    detach();
}

int RealtimeController::created() {
    return s_created;
}

void RealtimeController::attach() {
    if (m_attached)
        return;
    m_attached = true;
    if (m_lifecycle) {
        // The callback holds a bare this, so the subscription must not outlive the controller; the
        // destructor detaches for that reason.
        m_lifecycleSubscription =
            m_lifecycle->changes().listen([this](const AppLifecycleState& state) { didChangeAppLifecycleState(state); });
    }
    if (m_client) {
        // What the event says is not used: the poll fetches whatever is new.
        m_events = m_client->events().listen([poller = m_poller](const RealtimeEvent&) {
            if (poller)
                spawnDetached(poller->pollNow());
        });
    }
    // Starts both now, without waiting for a lifecycle change to report the app in front.
    resume();
}

void RealtimeController::detach() {
    if (!m_attached)
        return;
    m_attached = false;
    // Both subscriptions go before the pause, so that no lifecycle change or event starts work
    // again after it.
    m_lifecycleSubscription.reset();
    m_events.reset();
    pause();
}

void RealtimeController::didChangeAppLifecycleState(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::resumed:
        resume();
        break;
    // Neither starts nor stops anything: what ran before goes on running.
    case AppLifecycleState::inactive:
        break;
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
        background();
        break;
    case AppLifecycleState::detached:
        pause();
        break;
    }
}

void RealtimeController::resume() {
    if (m_client)
        m_client->start();
    if (m_poller)
        m_poller->start();
}

void RealtimeController::pause() {
    // Stopping the client is a task and this method cannot await it, so pause may return before
    // the stop has finished.
    if (m_client)
        spawnDetached(m_client->stop());
    if (m_poller)
        m_poller->stop();
}

void RealtimeController::background() {
    switch (m_mode) {
    case RealtimeBackgroundMode::stop:
        pause();
        break;
    case RealtimeBackgroundMode::socketOnly:
        if (m_poller)
            m_poller->stop();
        // Has an effect only when the client is not running, since start ignores a running one.
        if (m_client)
            m_client->start();
        break;
    case RealtimeBackgroundMode::keepAll:
        break;
    }
}

const Provider<std::shared_ptr<RealtimeController>> realtimeControllerProvider(
    "realtimeControllerProvider", [](Ref& ref) {
        auto controller = std::make_shared<RealtimeController>(
            ref.watch(pusherClientProvider), ref.watch(notificationPollerProvider),
            ref.watch(realtimeBackgroundModeProvider), ref.watch(appLifecycleProvider));
        controller->attach();
        // Detaches explicitly because others may still hold the controller after a rebuild; the
        // destructor's later detach then finds it detached and returns.
        ref.onDispose([controller] { controller->detach(); });
        return controller;
    });

}  // namespace kx
