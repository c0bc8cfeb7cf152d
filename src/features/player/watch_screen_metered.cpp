// The network turns metered while an episode plays: pause, ask, carry out the answer.
#include "features/player/watch_screen.h"

#include "core/netquality/metered_pause.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_exception.h"
#include "core/player/display_caps.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/variant_choice_store.h"
#include "features/player/native_window_fullscreen.h"
#include "features/player/other_device_view_state.h"
#include "features/player/shared_player_controller.h"
#include "features/player/up_next_controller.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_metered_answer.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_variant_state.h"
#include "features/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QScopeGuard>

namespace kx {

// Keeps the network key current and starts the metered question when a playing episode moves to
// such a network. An empty reading changes nothing, so the last known key stays.
void WatchScreenState::onNetworkChanged(const std::optional<NetworkInfo>& previous,
                                        const std::optional<NetworkInfo>& next) {
    if (!next)
        return;
    // Updated before the phase check: the key is also used outside playback, for the bandwidth
    // lookup of the next start and for the network name the session asks for.
    m_networkKey = netKindKey(next->kind);
    if (m_phase != Phase::playing)
        return;
    if (shouldPauseForMetered(previous, *next))
        watchRunDetached(onMeteredSwitch(), "metered switch");
}

// Pauses, asks and hands the answer to carryOutMetered(). The desktop engine stays open behind the
// question with its session, while the native player is closed first and must be started again to
// go on.
QCoro::Task<> WatchScreenState::onMeteredSwitch() {
    std::shared_ptr<PlaybackSession> session = m_session;
    PlayerEngine* e = engine();
    // A second network change while the question is open is dropped through m_meteredBusy. Without
    // a grant there is no source or position to ask about.
    if (!session || !session->grant() || !session->isActive() || m_meteredBusy || !e)
        co_return;
    QPointer<WatchScreenState> self(this);
    m_meteredBusy = true;
    auto clear = qScopeGuard([self] {
        if (self)
            self->m_meteredBusy = false;
    });
    // Remembered once, so the answer is carried out along the same branch that prepared the
    // question, whatever engine is there later.
    const bool desktop = desktopEngine() != nullptr;
    auto pausing = e->pause();
    co_await std::move(pausing);
    if (!self || !mounted())
        co_return;
    // The position and a copy of the grant are taken now, because the native branch closes the
    // session before they are used.
    const double position = session->positionSec();
    const PlayGrant grant = *session->grant();
    if (!desktop) {
        // Cleared before the stop and close, so that onEnded() does not match this session and
        // leave the screen while the question is still to come.
        m_session = nullptr;
        setPhase(Phase::loading);
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
        auto closing = session->close(position);
        co_await std::move(closing);
        if (!self || !mounted())
            co_return;
    }
    // Empty when there is no lighter source. Both the question and the reading of its answer get
    // this same value, so they agree on what was offered.
    const std::optional<PlaySource> lighter = m_variants.lighterThan(grant.source);
    MeteredPromptInput input = watchMeteredPromptInput(grant, position, lighter, m_episodes.openedTitle());
    ProviderContainer* c = container();
    // The prompt is kept while it runs: its captures live in it.
    const WatchMeteredPrompt prompt = c->read(watchMeteredPromptProvider);
    auto asking = prompt(screen().view(), *c, std::move(input));
    const std::optional<MeteredDecision> decision = co_await std::move(asking);
    if (!self || !mounted())
        co_return;
    // The session is passed along because on native m_session no longer holds it.
    auto carrying = carryOutMetered(watchMeteredAnswer(decision, lighter), position, desktop, session);
    co_await std::move(carrying);
}

// Carries out the answer in one of two ways: native restarts or leaves, while desktop works on the
// engine and session that are still open.
QCoro::Task<> WatchScreenState::carryOutMetered(WatchMeteredAnswer answer, double position, bool desktop,
                                                std::shared_ptr<PlaybackSession> session) {
    QPointer<WatchScreenState> self(this);
    if (!desktop) {
        // The native player closed before the question: playing on starts afresh.
        switch (answer.step) {
        case WatchMeteredAnswer::Step::exit:
            exitScreen();
            break;
        case WatchMeteredAnswer::Step::offerDownload: {
            auto offering = downloadThenExit();
            co_await std::move(offering);
            break;
        }
        case WatchMeteredAnswer::Step::play: {
            // The position is passed explicitly since the old session is gone: paused at 754 it
            // resumes at 754, or at 0 when the answer says from the start. The last argument keeps
            // the question just answered from being asked again, and an empty sourceId lets
            // runStart() pick.
            auto starting = start(answer.sourceId, answer.fromStart ? 0 : position, true);
            co_await std::move(starting);
            break;
        }
        }
        co_return;
    }
    // The desktop engine stayed open and paused with its session; it may have ended meanwhile.
    DesktopPlayerEngine* player = desktopEngine();
    // A session that ended during the question is left alone: resuming or switching it would act
    // on a play that is over.
    if (!session->isActive() || !player)
        co_return;
    switch (answer.step) {
    case WatchMeteredAnswer::Step::exit: {
        // leave() stops the engine, closes the session and exits, so nothing more is to be done
        // here.
        auto leaving = leave();
        co_await std::move(leaving);
        co_return;
    }
    case WatchMeteredAnswer::Step::offerDownload: {
        // The engine and session are finished before the offer, because downloadThenExit() itself
        // does neither.
        auto stopping = player->stop();
        co_await std::move(stopping);
        auto closing = session->close();
        co_await std::move(closing);
        if (!self)
            co_return;
        auto offering = downloadThenExit();
        co_await std::move(offering);
        co_return;
    }
    case WatchMeteredAnswer::Step::play:
        break;
    }
    // From the start and a lighter source are independent: both can apply, or neither, in which
    // case the episode simply resumes.
    if (answer.fromStart) {
        auto seeking = player->seekTo(0);
        co_await std::move(seeking);
        if (!self)
            co_return;
    }
    if (answer.sourceId) {
        auto switching = session->switchSource(*answer.sourceId);
        co_await std::move(switching);
        if (!self)
            co_return;
    }
    // The engine is looked up again because the earlier pointer may be out of date after the
    // waits. Resuming comes last, once the seek and the switch are done.
    if (DesktopPlayerEngine* again = self ? self->desktopEngine() : nullptr) {
        auto resuming = again->resume();
        co_await std::move(resuming);
    }
}

}  // namespace kx
