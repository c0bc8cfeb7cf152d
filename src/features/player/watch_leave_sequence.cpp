/*
 * Decides how the watch screen ends and takes it there through its hooks. A session's end arrives
 * through followEnd() or afterDesktopPlayer(), and showEnd() turns the reason into a stop message,
 * a VIP prompt, an error or an exit. The viewer's own ways out, leave() and downloadThenExit(),
 * finish in exit() as well, where m_exiting keeps overlapping flows from leaving twice. The
 * coroutines can outlive this object, so they hold a weak copy of m_alive and test it after a
 * co_await before they touch a member again.
 */
#include "features/player/watch_leave_sequence.h"

#include "core/player/player_engine.h"
#include "features/player/watch_flow.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

namespace kx {

namespace {

const QString watchVipStoppedMessage = QStringLiteral("Gói VIP đã hết hạn nên phim đã dừng.");

}  // namespace

WatchLeaveSequence::WatchLeaveSequence(Hooks hooks)
    : m_hooks(std::move(hooks)), m_alive(std::make_shared<WatchLeaveSequence*>(this)) {}

WatchLeaveSequence::~WatchLeaveSequence() = default;

QCoro::Task<> WatchLeaveSequence::downloadThenExit() {
    // Taken before the first suspension, while the object surely exists; reading m_alive after the
    // co_await could touch a destroyed object.
    const std::weak_ptr<WatchLeaveSequence*> alive = m_alive;
    if (m_hooks.mounted() && m_hooks.hasEpisode()) {
        try {
            auto offering = m_hooks.offerDownload();
            co_await std::move(offering);
        } catch (...) {
            // The screen leaves even when the download could not be offered.
        }
    }
    if (!alive.expired())
        exit();
}

QCoro::Task<> WatchLeaveSequence::followEnd(std::shared_ptr<PlaybackSession> session) {
    const std::weak_ptr<WatchLeaveSequence*> alive = m_alive;
    // With only a weak pointer left in this coroutine, a session dropped during the wait makes
    // lock() return null and the flow ends quietly.
    std::weak_ptr<PlaybackSession> weak = session;
    auto ending = session->ended();
    session.reset();  // the screen, not this wait, keeps the session
    const SessionEndReason reason = co_await std::move(ending);
    std::shared_ptr<PlaybackSession> ended = weak.lock();
    // A session the screen has replaced, or one without a grant, shows nothing here, so an old end
    // cannot cover a newer playback.
    if (alive.expired() || !m_hooks.mounted() || !ended || ended != m_hooks.session() || !ended->grant())
        co_return;
    // Where the desktop player screen is shown it keeps the stop message until the viewer
    // leaves it; only the shared copy's inline frame shows the end here.
    if (m_hooks.desktop() && !(m_hooks.inSharedHost() && !m_hooks.fullscreen()))
        co_return;
    showEnd(reason);
}

QCoro::Task<> WatchLeaveSequence::afterDesktopPlayer() {
    const std::weak_ptr<WatchLeaveSequence*> alive = m_alive;
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    if (!session) {
        exit();
        co_return;
    }
    // A session that stopped by itself skips close(), and its own reason then picks what shows:
    // takenOver gives the stopped view, closed leaves the screen.
    if (session->isActive()) {
        auto closing = session->close();
        co_await std::move(closing);
    }
    auto ending = session->ended();
    const SessionEndReason reason = co_await std::move(ending);
    if (!alive.expired() && m_hooks.mounted())
        showEnd(reason);
}

// Only `closed` leaves. The other reasons go to a screen hook and do not set m_exiting, so a later
// back() can still exit.
void WatchLeaveSequence::showEnd(SessionEndReason reason) {
    switch (reason) {
    case SessionEndReason::closed:
        exit();
        break;
    case SessionEndReason::takenOver:
        m_hooks.showStopped();
        break;
    case SessionEndReason::vipRequired:
        m_hooks.showVip(PlayStartVipRequired{watchVipStoppedMessage, std::nullopt});
        break;
    case SessionEndReason::failed:
        m_hooks.fail(QStringLiteral("PLAYBACK"), playbackLinksFailedMessage, true);
        break;
    }
}

void WatchLeaveSequence::exit() {
    if (m_exiting || !m_hooks.mounted())
        return;
    // Set before any navigation, so a second flow that also ends here cannot pop another page. An
    // unmounted screen returns above without using up the one exit.
    m_exiting = true;
    if (m_hooks.inSharedHost()) {
        m_hooks.clearSharedPlayer();
        return;
    }
    Router* router = m_hooks.router();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(Routes::movie(m_hooks.alias()));
}

QCoro::Task<> WatchLeaveSequence::leave() {
    const std::weak_ptr<WatchLeaveSequence*> alive = m_alive;
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    // An inactive session skips both the stop and the close and goes straight to exit().
    if (session && session->isActive()) {
        if (PlayerEngine* e = m_hooks.engine()) {
            try {
                auto stopping = e->stop();
                co_await std::move(stopping);
            } catch (...) {
                // The session still closes when the engine would not stop.
            }
        }
        // Needs only the local session, so it runs even if this object went away while the engine
        // was stopping.
        auto closing = session->close();
        co_await std::move(closing);
    }
    if (!alive.expired())
        exit();
}

void WatchLeaveSequence::back() {
    if (m_hooks.inSharedHost() && m_hooks.fullscreen()) {
        m_hooks.exitSharedFullscreen();
        return;
    }
    watchRunDetached(leave(), "leave");
}

QCoro::Task<> WatchLeaveSequence::downloadFromPlayer() {
    if (!m_hooks.mounted() || !m_hooks.hasEpisode())
        co_return;
    const std::weak_ptr<WatchLeaveSequence*> alive = m_alive;
    if (PlayerEngine* e = m_hooks.engine()) {
        auto pausing = e->pause();
        co_await std::move(pausing);
    }
    // The screen may have closed during the pause, and the hook for the offer must not be called
    // through a destroyed object.
    if (alive.expired() || !m_hooks.mounted())
        co_return;
    try {
        auto offering = m_hooks.offerDownload();
        co_await std::move(offering);
    } catch (...) {
        // Playback stays paused; the screen stays open.
    }
}

}  // namespace kx
