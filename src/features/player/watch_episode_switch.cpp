/*
 * Moves the watch screen from one episode to another and answers what the players request or
 * report. Requests by id, next-episode requests and the desktop countdown after an end all lead to
 * playEpisode(), which lets one switch run at a time. The screen is reached through hooks and may
 * go away during an await, so the switch and suggestion coroutines check a weak handle and
 * mounted() before they use it again.
 */
#include "features/player/watch_episode_switch.h"

#include "core/player/desktop_player_status.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_flow.h"
#include "platform/router/router.h"

#include <QScopeGuard>

namespace kx {

QString watchAutoNextText(const QString& nextTitle) {
    return QStringLiteral("Tự động phát tập kế: ") + nextTitle;
}

// The shared pointer holds this object's address and dies with it, so a weak copy that no longer
// locks tells a suspended coroutine or a stored callback that the object is gone.
WatchEpisodeSwitch::WatchEpisodeSwitch(Hooks hooks)
    : m_hooks(std::move(hooks)), m_alive(std::make_shared<WatchEpisodeSwitch*>(this)) {}

WatchEpisodeSwitch::~WatchEpisodeSwitch() = default;

void WatchEpisodeSwitch::onEpisodeRequested(const QString& episodeId) {
    if (!m_hooks.mounted())
        return;
    if (auto episode = m_hooks.otherEpisode(episodeId))
        watchRunDetached(playEpisode(*episode), "episode");
}

QCoro::Task<> WatchEpisodeSwitch::playEpisode(Episode episode) {
    // A request that arrives during a switch is dropped, not queued.
    if (m_switching || !m_hooks.mounted())
        co_return;
    const std::weak_ptr<WatchEpisodeSwitch*> alive = m_alive;
    m_switching = true;
    // Cleared on every way out, also when a step throws.
    auto clear = qScopeGuard([alive] {
        if (const auto me = alive.lock()) {
            (*me)->m_switching = false;
            (*me)->m_stopEngineUnlessPlaying = false;
        }
    });
    // No desktop engine means the native player is in use; the metered question and the stop after
    // an unsuccessful start apply to that case alone.
    const bool native = !m_hooks.desktopEngine();
    bool askDue = false;
    if (native) {
        auto asking = m_hooks.meteredAskDue();
        askDue = co_await std::move(asking);
    }
    if (alive.expired() || !m_hooks.mounted())
        co_return;
    // The asked-for episode changes after the metered check has returned, so a screen that went
    // away meanwhile keeps its old choice.
    m_hooks.chooseEpisode(episode.id);
    if (native && askDue) {
        // With a question due, the running session is closed first and the new start is made from
        // a closed player, hence the false in its last argument.
        auto closing = closeNativePlayer();
        co_await std::move(closing);
        if (!alive.expired() && m_hooks.mounted()) {
            auto starting = m_hooks.start(std::nullopt, std::nullopt, false);
            co_await std::move(starting);
        }
        co_return;
    }
    m_stopEngineUnlessPlaying = native;
    auto starting = m_hooks.start(std::nullopt, std::nullopt, native);
    co_await std::move(starting);
    // A start that returns without playing must not leave the native engine running, so it is
    // stopped here. The flag is read again because it may have been cleared during the await.
    if (!alive.expired() && m_stopEngineUnlessPlaying && m_hooks.mounted() && !m_hooks.playing()) {
        m_stopEngineUnlessPlaying = false;
        if (PlayerEngine* e = m_hooks.engine())
            watchRunDetached(e->stop(), "stop");
    }
}

QCoro::Task<> WatchEpisodeSwitch::closeNativePlayer(std::optional<double> positionSec) {
    // The session is taken and its position read before the engine stops. An explicit position
    // wins, then the session's own, then 0. After the first await just these locals are used, so
    // the closing does not depend on this object any more.
    std::shared_ptr<PlaybackSession> session = m_hooks.takeSession();
    const double position = positionSec ? *positionSec : (session ? session->positionSec() : 0);
    if (PlayerEngine* e = m_hooks.engine()) {
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
    }
    if (session && session->isActive()) {
        auto closing = session->close(position);
        co_await std::move(closing);
    }
}

void WatchEpisodeSwitch::onNextEpisodeRequested(bool automatic) {
    if (!m_hooks.mounted())
        return;
    // The autoplay setting blocks automatic requests alone; a next episode the viewer asks for
    // goes ahead regardless.
    if (automatic && !m_hooks.autoplayNext())
        return;
    if (auto next = m_hooks.nextEpisode()) {
        if (automatic)
            announceAutoNext(*next);
        watchRunDetached(playEpisode(*next), "next episode");
    }
}

void WatchEpisodeSwitch::announceAutoNext(const Episode& next) {
    if (m_hooks.showSnack)
        m_hooks.showSnack(watchAutoNextText(next.title), 4000);
}

void WatchEpisodeSwitch::onDesktopStatus() {
    DesktopPlayerEngine* desktop = m_hooks.desktopEngine();
    if (!m_hooks.mounted() || !desktop)
        return;
    const DesktopPlayerStatus& status = desktop->status();
    WatchDesktopStatusFollower* follower = m_hooks.statusFollower();
    if (const auto track = follower->audioTrackToPick(status, m_hooks.audioPreference()))
        watchRunDetached(desktop->selectAudioTrack(*track), "audio track");
    UpNextController* upNext = m_hooks.upNext();
    // Any state other than ended calls off a pending countdown, for instance when playback resumes
    // after the end.
    if (status.state != PlayerState::ended) {
        if (upNext && upNext->isPending())
            upNext->cancel();
    }
    // The end is used up here even if no countdown follows, so repeated ended statuses do not
    // start a second one.
    if (!follower->takeEnd(status.state, m_hooks.playing()))
        return;
    const auto next = m_hooks.nextEpisode();
    if (m_hooks.autoplayNext() && next && upNext) {
        const std::weak_ptr<WatchEpisodeSwitch*> alive = m_alive;
        upNext->start(
            [alive] {
                const auto me = alive.lock();
                if (!me || !(*me)->m_hooks.mounted())
                    return;
                // The next episode is looked up again as the countdown fires, since the current
                // one may have changed since it began; the title passed below is the one known at
                // the start.
                if (auto again = (*me)->m_hooks.nextEpisode()) {
                    (*me)->announceAutoNext(*again);
                    watchRunDetached((*me)->playEpisode(*again), "next episode");
                }
            },
            next->title);
    }
}

QCoro::Task<> WatchEpisodeSwitch::onSuggestion(PlayerSuggestionEvent event) {
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    if (!m_hooks.mounted() || !session || !session->isActive() || m_hooks.meteredBusy() || m_switching)
        co_return;
    const std::weak_ptr<WatchEpisodeSwitch*> alive = m_alive;
    // A position of 0 or less counts as not reported: an event at 754 resumes from 754, one at 0
    // from the session's position. It is read before closing, which takes the session away.
    const double position = event.positionSec > 0 ? event.positionSec : session->positionSec();
    auto closing = closeNativePlayer(position);
    co_await std::move(closing);
    if (alive.expired() || !m_hooks.mounted())
        co_return;
    if (event.suggestion == PlayerSuggestion::speedTest) {
        if (Router* router = m_hooks.router()) {
            auto pushing = router->pushForResult(QStringLiteral("/do-toc-do"));
            co_await std::move(pushing);
        }
        // Playback starts again from the saved position once the pushed page returns, whatever its
        // result.
        if (!alive.expired() && m_hooks.mounted()) {
            auto starting = m_hooks.start(std::nullopt, position, true);
            co_await std::move(starting);
        }
    } else {
        auto offering = m_hooks.offerDownloadThenExit();
        co_await std::move(offering);
    }
}

}  // namespace kx
