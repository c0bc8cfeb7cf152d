// Switching episodes while one plays: picked in the player, the next one (also after
// the end with autoplay), and the native player's suggestions that close it.
#include "features/player/watch_screen.h"

#include "core/netquality/speed_history.h"
#include "core/player/desktop_player_status.h"
#include "core/player/display_caps.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/variant_choice_store.h"
#include "data/models/movie_detail.h"
#include "features/player/other_device_view_state.h"
#include "features/player/shared_player_controller.h"
#include "features/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QScopeGuard>

namespace kx {

// An id for which other() returns nothing is ignored, so nothing is interrupted. The switch runs
// detached because the session's callback cannot wait for it.
void WatchScreenState::onEpisodeRequested(const QString& episodeId) {
    if (!mounted())
        return;
    if (auto episode = m_episodes.other(episodeId))
        watchRunDetached(playEpisode(*episode), "episode");
}

// Moves to another episode on the same screen. It marks the switch as running, settles whether the
// metered question is due, records the new episode, then lets start() replace the session. The
// episode is taken by value because the coroutine outlives its caller and the episode list changes
// while it waits.
QCoro::Task<> WatchScreenState::playEpisode(Episode episode) {
    // A second request during a switch is dropped, not queued, so two starts never come from two
    // quick presses.
    if (m_switchingEpisode || !mounted())
        co_return;
    QPointer<WatchScreenState> self(this);
    m_switchingEpisode = true;
    // Cleared on every way out, also when a step throws.
    auto clear = qScopeGuard([self] {
        // The guard goes through the QPointer because the screen can be destroyed while the
        // coroutine is suspended.
        if (self) {
            self->m_switchingEpisode = false;
            self->m_stopEngineUnlessPlaying = false;
        }
    });
    const bool native = !desktopEngine();
    ProviderContainer* c = container();
    bool askDue = false;
    // With the native player the question is settled before anything is closed. On desktop the
    // check is left to start(), which gets false for skipMetered further down.
    if (native) {
        const WatchMeteredAskNeeded askNeeded = c->read(watchMeteredAskNeededProvider);
        auto asking = askNeeded(*c);
        askDue = co_await std::move(asking);
    }
    if (!self || !mounted())
        co_return;
    // Must come before start(): runStart() falls back to m_episodeIdField only when no current id
    // is set, so the id set here decides which episode opens.
    m_episodes.setCurrentId(episode.id);
    if (m_inSharedHost)
        c->notifier(sharedPlayerControllerProvider).episodeChanged(episode.id);
    m_desktopStatus.forgetAudioPick();
    // When the question is due, the native player is closed first and the start is made without
    // the skip flag. The closing also empties m_session, so the new start finds no previous
    // session to dispose.
    if (native && askDue) {
        auto closing = closeNativePlayer();
        co_await std::move(closing);
        if (self && mounted()) {
            auto starting = start();
            co_await std::move(starting);
        }
        co_return;
    }
    // From here a native player may still be open from the previous episode. The flag asks for it
    // to be stopped if the new start does not reach playing.
    m_stopEngineUnlessPlaying = native;
    // The last argument is skipMetered: true for native, where the question was just found not
    // due, and false for desktop, where vettingFor() then asks.
    auto starting = start(std::nullopt, std::nullopt, native);
    co_await std::move(starting);
    // The start can end in an error, the VIP notice or a cancel without throwing, so the phase
    // tells whether the new episode plays. The flag is tested again because it is a member that
    // can change during the wait.
    if (self && self->m_stopEngineUnlessPlaying && mounted() && m_phase != Phase::playing) {
        m_stopEngineUnlessPlaying = false;
        if (PlayerEngine* e = engine())
            watchRunDetached(e->stop(), "stop");
    }
}

// Stops the engine and closes the session at a known position while the screen stays. A given
// position wins, then the session's own, then 0 when there is neither: 90 with a session at 75
// closes at 90.
QCoro::Task<> WatchScreenState::closeNativePlayer(std::optional<double> positionSec) {
    QPointer<WatchScreenState> self(this);
    // The session is detached before the first wait. onEnded() compares an ended session with
    // m_session, so this close is not taken for the end of the screen.
    std::shared_ptr<PlaybackSession> session = std::exchange(m_session, nullptr);
    // Read before the engine is asked to stop, so the saved position does not depend on what the
    // stop does to the session.
    const double position = positionSec ? *positionSec : (session ? session->positionSec() : 0);
    if (mounted())
        setPhase(Phase::loading);
    if (PlayerEngine* e = engine()) {
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
    }
    // The session may have ended by itself while the engine was stopping, in which case there is
    // nothing left to close.
    if (session && session->isActive()) {
        auto closing = session->close(position);
        co_await std::move(closing);
    }
}

void WatchScreenState::onNextEpisodeRequested(bool automatic) {
    if (!mounted())
        return;
    // The autoplay setting holds back only automatic requests: with autoplay off, a press on next
    // still switches, while the end of the episode does not.
    if (automatic && !m_settings.autoplayNext())
        return;
    if (auto next = m_episodes.next())
        watchRunDetached(playEpisode(*next), "next episode");
}

// Takes each desktop status in a fixed order: the audio pick, the up-next countdown, then the end
// of the episode. The countdown is dropped before takeEnd() can return early.
void WatchScreenState::onDesktopStatus() {
    DesktopPlayerEngine* desktop = desktopEngine();
    if (!mounted() || !desktop)
        return;
    const DesktopPlayerStatus& status = desktop->status();
    const AudioPreference preference =
        m_settings.preferredAudio() == PreferredAudio::dub ? AudioPreference::dub : AudioPreference::original;
    if (const auto track = m_desktopStatus.audioTrackToPick(status, preference))
        watchRunDetached(desktop->selectAudioTrack(*track), "audio track");
    // Any state other than ended means the viewer went on with this episode, for instance by
    // seeking back during the countdown, so the pending switch is withdrawn.
    if (status.state != PlayerState::ended) {
        if (m_upNext && m_upNext->isPending())
            m_upNext->cancel();
    }
    // The end counts only when takeEnd() hands it over, and it is told whether this screen is
    // playing. handle() rearms it after a successful start, so the next episode's end can be taken
    // too.
    if (!m_desktopStatus.takeEnd(status.state, m_phase == Phase::playing))
        return;
    const auto next = m_episodes.next();
    if (m_settings.autoplayNext() && next && m_upNext) {
        QPointer<WatchScreenState> self(this);
        m_upNext->start(
            [self] {
                // The countdown may finish after the screen has gone, so the callback checks both
                // the object and its mounted state.
                if (!self || !self->mounted())
                    return;
                // The next episode is looked up again rather than captured, since the current one
                // may have changed during the countdown. The captured title serves only the
                // countdown's display.
                if (auto again = self->m_episodes.next())
                    watchRunDetached(self->playEpisode(*again), "next episode");
            },
            next->title);
    }
}

// Closes the native player, then either opens the speed test and resumes, or offers the download
// and leaves. Nothing happens while a metered question or an episode switch is under way, as those
// close and start sessions themselves.
QCoro::Task<> WatchScreenState::onSuggestion(PlayerSuggestionEvent event) {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!mounted() || !session || !session->isActive() || m_metered.busy() || m_switchingEpisode)
        co_return;
    QPointer<WatchScreenState> self(this);
    // A position of 0 or less in the event counts as unknown and the session's own is used: an
    // event with 0 and a session at 312 gives 312. It is fixed here because closeNativePlayer()
    // takes the session off the screen.
    const double position = event.positionSec > 0 ? event.positionSec : session->positionSec();
    auto closing = closeNativePlayer(position);
    co_await std::move(closing);
    if (!self || !mounted())
        co_return;
    if (event.suggestion == PlayerSuggestion::speedTest) {
        if (Router* router = screen().router()) {
            auto pushing = router->pushForResult(QStringLiteral("/do-toc-do"));
            co_await std::move(pushing);
        }
        if (self && self->mounted()) {
            // After the speed test the play resumes at the kept position and skips the metered
            // question. No source is forced, so runStart() chooses again and reads the speed
            // history afresh.
            auto starting = self->start(std::nullopt, position, true);
            co_await std::move(starting);
        }
    } else {
        auto offering = m_leave.downloadThenExit();
        co_await std::move(offering);
    }
}

}  // namespace kx
