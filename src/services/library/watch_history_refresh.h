// After a viewing has saved where it stands, the watch history and the home page's
// continue row are read again, so both show it without a new sign-in. One refresh at a
// time: the lists on screen reload at once, and asks that come within the pause after a
// refresh make a single one more when it is over, not one each. Defined by the app
// layer, which knows the lists it reloads.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace kx {

class ProviderContainer;

class WatchHistoryRefresh : public std::enable_shared_from_this<WatchHistoryRefresh> {
public:
    static constexpr std::chrono::milliseconds defaultPause{3000};

    explicit WatchHistoryRefresh(ProviderContainer& container, std::chrono::milliseconds pause = defaultPause)
        : m_container(&container), m_pause(pause) {}

    // Invalidates the history and the continue row: a list on screen reloads now, one
    // nobody shows loads when it is next read.
    void request();
    // A refresh ran and its pause is not over.
    bool running() const { return m_running; }
    // The container is going away: nothing more is refreshed.
    void detach() { m_container = nullptr; }

private:
    static QCoro::Task<> run(std::shared_ptr<WatchHistoryRefresh> self);

    ProviderContainer* m_container;
    std::chrono::milliseconds m_pause;
    bool m_running = false;
    bool m_again = false;
};

extern const Provider<std::shared_ptr<WatchHistoryRefresh>> watchHistoryRefreshProvider;

}  // namespace kx
