// Hands the shared copy's view to the frames that show it outside full screen: after
// the current frame, only when it changed, and taken back only while it is still ours.
#pragma once

#include "services/player/shared_playback_view.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kx {

class ProviderContainer;

class WatchSharedViewPublisher {
public:
    // `shown` tells whether the screen still shows when a hand-over is due.
    explicit WatchSharedViewPublisher(std::function<bool()> shown);
    ~WatchSharedViewPublisher();

    // Publishes `view` after the frame unless it equals the last one; a newer view
    // replaces one still waiting.
    void publish(ProviderContainer* container, SharedPlaybackView view);
    // Clears the published view while it is the last one handed over, and drops one
    // still waiting.
    void withdraw(ProviderContainer* container);

private:
    static QCoro::Task<> handOver(std::weak_ptr<WatchSharedViewPublisher*> self, ProviderContainer* container,
                                  std::shared_ptr<SharedPlaybackView> view);

    std::function<bool()> m_shown;
    std::shared_ptr<SharedPlaybackView> m_last;
    std::shared_ptr<WatchSharedViewPublisher*> m_alive;
};

}  // namespace kx
