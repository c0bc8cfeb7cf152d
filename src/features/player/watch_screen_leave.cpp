// How the watch screen ends: a session that ends, the desktop player closed, the way
// back, and the download offered instead of watching.
#include "features/player/watch_screen.h"

#include "core/netquality/speed_history.h"
#include "core/network/api_exception.h"
#include "core/player/display_caps.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/variant_choice_store.h"
#include "features/player/other_device_view_state.h"
#include "features/player/shared_player_controller.h"
#include "features/player/up_next_controller.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_services.h"
#include "features/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

namespace kx {

namespace {

// Put into m_vip by showEnd() when the membership ends during a play, where no start result brings
// a message.
const QString watchVipStoppedMessage = QStringLiteral("Gói VIP đã hết hạn nên phim đã dừng.");

}  // namespace

// Offers the download, then leaves whatever came of the offer. With no opened episode the offer is
// skipped and the screen just closes.
QCoro::Task<> WatchScreenState::downloadThenExit() {
    QPointer<WatchScreenState> self(this);
    if (mounted() && m_episodes.opened()) {
        try {
            // The prompt is held in a local for the length of the wait, because a callable's
            // captures must outlive the coroutine it returned.
            auto prompt = container()->read(watchDownloadPromptProvider);
            auto asking = prompt(screen().view(), *m_episodes.detail(), *m_episodes.opened());
            co_await std::move(asking);
        } catch (...) {
            // The screen leaves even when the download could not be offered.
        }
    }
    if (self)
        exitScreen();
}

// Waits for one session to end and shows the reason if that session is still the screen's own. A
// session that was replaced or detached meanwhile ends without touching the screen.
QCoro::Task<> WatchScreenState::onEnded(std::shared_ptr<PlaybackSession> session) {
    QPointer<WatchScreenState> self(this);
    std::weak_ptr<PlaybackSession> weak = session;
    auto ending = session->ended();
    session.reset();  // the screen, not this wait, keeps the session
    const SessionEndReason reason = co_await std::move(ending);
    // The lock fails once the screen has let the session go. A session without a grant never
    // opened a stream, and the outcome of its start goes through handle() instead.
    std::shared_ptr<PlaybackSession> ended = weak.lock();
    if (!self || !mounted() || !ended || ended != m_session || !ended->grant())
        co_return;
    // Where the desktop player screen is shown it keeps the stop message until the viewer
    // leaves it; only the shared copy's inline frame shows the end here.
    if (desktopEngine() && !(m_inSharedHost && !m_fullscreen))
        co_return;
    showEnd(reason);
}

// Settles the session once the desktop player is done with, then shows how it ended. The local
// shared pointer keeps the session alive through both waits, even if m_session is replaced.
QCoro::Task<> WatchScreenState::afterDesktopPlayer() {
    QPointer<WatchScreenState> self(this);
    std::shared_ptr<PlaybackSession> session = m_session;
    // Without a session there is no reason to wait for, so the screen leaves at once.
    if (!session) {
        exitScreen();
        co_return;
    }
    if (session->isActive()) {
        auto closing = session->close();
        co_await std::move(closing);
    }
    // The reason comes from the session even after the close above. One that had already ended by
    // a takeover therefore shows the stopped view instead of leaving.
    auto ending = session->ended();
    const SessionEndReason reason = co_await std::move(ending);
    if (self && mounted())
        showEnd(reason);
}

// Turns an end reason into what the screen does: a plain close leaves, while the other three keep
// the screen open with a notice.
void WatchScreenState::showEnd(SessionEndReason reason) {
    switch (reason) {
    case SessionEndReason::closed:
        exitScreen();
        break;
    case SessionEndReason::takenOver:
        setPhase(Phase::stopped);
        break;
    case SessionEndReason::vipRequired:
        // The message is stored before the phase changes, so whatever is drawn for the VIP phase
        // finds it. There is no further detail to give when the play had already begun.
        m_vip = PlayStartVipRequired{watchVipStoppedMessage, std::nullopt};
        setPhase(Phase::vip);
        break;
    case SessionEndReason::failed:
        // The last argument offers a retry, which can fetch fresh links through a new start.
        fail(QStringLiteral("PLAYBACK"), playbackLinksFailedMessage, true);
        break;
    }
}

// The single way off the screen. In the shared host it clears the shared player and leaves the
// route alone, since the host and not a page shows this view.
void WatchScreenState::exitScreen() {
    // Several paths can reach this for one close, such as leave() and onEnded(). Without the latch
    // a second pop would also close the page underneath.
    if (m_exiting || !mounted())
        return;
    m_exiting = true;
    if (m_inSharedHost) {
        container()->notifier(sharedPlayerControllerProvider).clear();
        return;
    }
    Router* router = screen().router();
    if (!router)
        return;
    // With no page underneath, as when the player was opened directly, the viewer is sent to the
    // title's own page.
    if (router->canPop())
        router->pop();
    else
        router->go(Routes::movie(m_alias));
}

// Stops the engine, closes the session, then exits. An engine that throws does not keep the
// session open, and a session that is no longer active goes straight to the exit.
QCoro::Task<> WatchScreenState::leave() {
    QPointer<WatchScreenState> self(this);
    std::shared_ptr<PlaybackSession> session = m_session;
    if (session && session->isActive()) {
        if (PlayerEngine* e = engine()) {
            try {
                auto stopping = e->stop();
                co_await std::move(stopping);
            } catch (...) {
                // The session still closes when the engine would not stop.
            }
        }
        auto closing = session->close();
        co_await std::move(closing);
    }
    // exitScreen() tests the mounted state itself, so only the object's existence matters here.
    if (self)
        exitScreen();
}

void WatchScreenState::onBack() {
    // In the shared host the first back only leaves fullscreen and playback goes on. The next one,
    // outside fullscreen, ends it.
    if (m_inSharedHost && m_fullscreen) {
        container()->notifier(sharedPlayerControllerProvider).exitFullscreen();
        return;
    }
    watchRunDetached(leave(), "leave");
}

// Pauses and offers the download from inside the player. Unlike downloadThenExit() it neither
// closes the session nor leaves, and it does not resume afterwards.
QCoro::Task<> WatchScreenState::downloadFromPlayer() {
    if (!mounted() || !m_episodes.opened())
        co_return;
    QPointer<WatchScreenState> self(this);
    if (PlayerEngine* e = engine()) {
        auto pausing = e->pause();
        co_await std::move(pausing);
    }
    // The pause is a wait, and the prompt needs a live screen and its view.
    if (!self || !mounted())
        co_return;
    try {
        auto prompt = container()->read(watchDownloadPromptProvider);
        auto asking = prompt(screen().view(), *m_episodes.detail(), *m_episodes.opened());
        co_await std::move(asking);
    } catch (...) {
        // Playback stays paused; the screen stays open.
    }
}

}  // namespace kx
