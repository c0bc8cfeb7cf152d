/*
 * Pauses playback, asks the metered question and carries out the answer. run() notes the position
 * and grant, asks, then hands the answer to carryOut(), which splits by kind of player. A native
 * player's session is closed before the question, so playing on goes through the restart hook,
 * while a desktop session is seeked, switched and resumed in place. m_busy covers the whole run,
 * carrying out the answer included, so a second call meanwhile returns at once.
 */
#include "features/player/watch_metered_switch.h"

#include "core/player/play_grant.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"

#include <QScopeGuard>

namespace kx {

WatchMeteredSwitch::WatchMeteredSwitch(Hooks hooks)
    : m_hooks(std::move(hooks)), m_alive(std::make_shared<WatchMeteredSwitch*>(this)) {}

WatchMeteredSwitch::~WatchMeteredSwitch() = default;

QCoro::Task<> WatchMeteredSwitch::run() {
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    PlayerEngine* e = m_hooks.engine();
    if (!session || !session->grant() || !session->isActive() || m_busy || !e)
        co_return;
    const std::weak_ptr<WatchMeteredSwitch*> alive = m_alive;
    m_busy = true;
    // Clears the flag on each way out, a throw included. It goes through the weak pointer because
    // the coroutine may finish after the object is gone.
    auto clear = qScopeGuard([alive] {
        if (const auto me = alive.lock())
            (*me)->m_busy = false;
    });
    const bool desktop = m_hooks.desktopEngine() != nullptr;
    auto pausing = e->pause();
    co_await std::move(pausing);
    if (alive.expired() || !m_hooks.mounted())
        co_return;
    const double position = session->positionSec();
    // Copied, so that the source stays readable after the native session closes below and across
    // the waits.
    const PlayGrant grant = *session->grant();
    if (!desktop) {
        // The screen lets go first; the local shared pointer keeps the session alive for the close
        // below.
        m_hooks.releaseSession();
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
        // Reports the position read before the engine was stopped, not one asked for afterwards.
        auto closing = session->close(position);
        co_await std::move(closing);
        if (alive.expired() || !m_hooks.mounted())
            co_return;
    }
    // The same value goes into the prompt and into the answer, so the lighter source offered is
    // the one that plays.
    const std::optional<PlaySource> lighter = m_hooks.lighterThan(grant.source);
    MeteredPromptInput input = watchMeteredPromptInput(grant, position, lighter, m_hooks.episodeTitle());
    auto asking = m_hooks.ask(std::move(input));
    const std::optional<MeteredDecision> decision = co_await std::move(asking);
    if (alive.expired() || !m_hooks.mounted())
        co_return;
    auto carrying = carryOut(watchMeteredAnswer(decision, lighter), position, desktop, session);
    co_await std::move(carrying);
}

QCoro::Task<> WatchMeteredSwitch::carryOut(WatchMeteredAnswer answer, double position, bool desktop,
                                           std::shared_ptr<PlaybackSession> session) {
    const std::weak_ptr<WatchMeteredSwitch*> alive = m_alive;
    if (!desktop) {
        // The native player closed before the question: playing on starts afresh.
        switch (answer.step) {
        case WatchMeteredAnswer::Step::exit:
            m_hooks.exit();
            break;
        case WatchMeteredAnswer::Step::offerDownload: {
            auto offering = m_hooks.offerDownloadThenExit();
            co_await std::move(offering);
            break;
        }
        case WatchMeteredAnswer::Step::play: {
            // Paused at 754 s, the lighter choice restarts that source at 754, and watching from
            // the start restarts with no source id at 0.
            auto starting = m_hooks.restart(answer.sourceId, answer.fromStart ? 0 : position);
            co_await std::move(starting);
            break;
        }
        }
        co_return;
    }
    // The desktop engine stayed open and paused with its session; it may have ended meanwhile.
    DesktopPlayerEngine* player = m_hooks.desktopEngine();
    // When the session ended during the question, the answer is dropped, even one that would
    // leave.
    if (!session->isActive() || !player)
        co_return;
    switch (answer.step) {
    case WatchMeteredAnswer::Step::exit: {
        auto leaving = m_hooks.leave();
        co_await std::move(leaving);
        co_return;
    }
    case WatchMeteredAnswer::Step::offerDownload: {
        // The leave hook does not fit here: it would close the screen before the download is
        // offered.
        auto stopping = player->stop();
        co_await std::move(stopping);
        auto closing = session->close();
        co_await std::move(closing);
        if (alive.expired())
            co_return;
        auto offering = m_hooks.offerDownloadThenExit();
        co_await std::move(offering);
        co_return;
    }
    case WatchMeteredAnswer::Step::play:
        break;
    }
    // An answer from watchMeteredAnswer() needs at most one of the next two steps: `watch` may set
    // fromStart, `lighter` may set sourceId. With neither, the player just resumes where it
    // paused.
    if (answer.fromStart) {
        auto seeking = player->seekTo(0);
        co_await std::move(seeking);
        if (alive.expired())
            co_return;
    }
    if (answer.sourceId) {
        auto switching = session->switchSource(*answer.sourceId);
        co_await std::move(switching);
        if (alive.expired())
            co_return;
    }
    // Asked for again, because the engine fetched before the waits may be gone by now.
    if (DesktopPlayerEngine* again = m_hooks.desktopEngine()) {
        auto resuming = again->resume();
        co_await std::move(resuming);
    }
}

}  // namespace kx
