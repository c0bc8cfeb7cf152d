/*
 * Sets and clears the shared playback view held by a provider. publish remembers the view and
 * starts a detached coroutine that waits for the end of the frame; withdraw forgets it, which also
 * turns away a coroutine still waiting. Both rely on m_last to know whether the shared value is
 * still theirs to write.
 */
#include "features/player/watch_shared_view_publisher.h"

#include "services/player/shared_player_providers.h"
#include "features/player/watch_flow.h"
#include "platform/provider/provider_container.h"
#include "ui/frame_scheduler.h"

namespace kx {

WatchSharedViewPublisher::WatchSharedViewPublisher(std::function<bool()> shown)
    : m_shown(std::move(shown)), m_alive(std::make_shared<WatchSharedViewPublisher*>(this)) {}

WatchSharedViewPublisher::~WatchSharedViewPublisher() = default;

void WatchSharedViewPublisher::publish(ProviderContainer* container, SharedPlaybackView view) {
    if (m_last && *m_last == view)
        return;
    // The pointer, not the value, identifies a hand-over: after the wait it goes through only if
    // m_last still holds this same object.
    auto published = std::make_shared<SharedPlaybackView>(std::move(view));
    m_last = published;
    watchRunDetached(handOver(m_alive, container, published), "shared view");
}

QCoro::Task<> WatchSharedViewPublisher::handOver(std::weak_ptr<WatchSharedViewPublisher*> self,
                                                 ProviderContainer* container,
                                                 std::shared_ptr<SharedPlaybackView> view) {
    auto frames = container->read(frameSchedulerProvider);
    auto waiting = frames->endOfFrame();
    co_await std::move(waiting);
    // The weak handle expires with the publisher, so a wait that outlives it ends here.
    const std::shared_ptr<WatchSharedViewPublisher*> me = self.lock();
    if (!me || !(*me)->m_shown() || (*me)->m_last != view)
        co_return;
    if (auto notifier = container->read(sharedPlaybackViewProvider))
        notifier->setValue(*view);
}

void WatchSharedViewPublisher::withdraw(ProviderContainer* container) {
    if (container && m_last) {
        auto notifier = container->read(sharedPlaybackViewProvider);
        if (notifier && notifier->value() && *notifier->value() == *m_last)
            notifier->setValue(std::nullopt);
    }
    m_last.reset();
}

}  // namespace kx
