/*
 * Reloads the history list and the home page's continue list by invalidating their providers,
 * merging bursts of requests. One detached loop runs at a time, and requests made meanwhile only
 * ask it for another round.
 */
#include "services/library/watch_history_refresh.h"

#include "features/home/home_providers.h"
#include "features/library/history_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcWatchHistory, "korvanta.player.history")

}  // namespace

void WatchHistoryRefresh::request() {
    if (!m_container)
        return;
    if (m_running) {
        // Three requests during one pause lead to one more round, not three.
        m_again = true;
        return;
    }
    m_running = true;
    // The shared pointer keeps the object alive across the pause.
    spawnDetached(run(shared_from_this()));
}

QCoro::Task<> WatchHistoryRefresh::run(std::shared_ptr<WatchHistoryRefresh> self) {
    do {
        // Cleared before the reload, so a request made during the pause survives until the loop's
        // condition reads it.
        self->m_again = false;
        if (!self->m_container)
            break;
        try {
            self->m_container->invalidate(historyControllerProvider);
            self->m_container->invalidate(homeContinueProvider);
        } catch (const std::exception& e) {
            // An escaping exception would leave m_running set and block later reloads.
            qCWarning(lcWatchHistory) << "history refresh failed:" << e.what();
        } catch (...) {
            qCWarning(lcWatchHistory) << "history refresh failed";
        }
        // Positions saved one after another do not reload the lists on top of each other.
        co_await QCoro::sleepFor(self->m_pause);
    } while (self->m_again && self->m_container);
    self->m_running = false;
}

const Provider<std::shared_ptr<WatchHistoryRefresh>> watchHistoryRefreshProvider(
    "watchHistoryRefreshProvider", [](Ref& ref) {
        auto refresh = std::make_shared<WatchHistoryRefresh>(ref.container());
        ref.onDispose([weak = std::weak_ptr<WatchHistoryRefresh>(refresh)] {
            if (auto gone = weak.lock())
                gone->detach();
        });
        return refresh;
    });

}  // namespace kx
