/*
 * Passes the poller's unread counts on to a stream, for as long as there is a poller.
 */
#include "core/realtime/unread_notifications.h"

#include "core/realtime/realtime_providers.h"

namespace kx {

const StreamProvider<int> unreadNotificationsProvider("unreadNotificationsProvider", [](Ref& ref, StreamSink<int> sink) {
    const std::shared_ptr<NotificationPoller> poller = ref.watch(notificationPollerProvider);
    if (!poller)
        return;
    auto subscription =
        std::make_shared<Broadcast<int>::Subscription>(poller->unread().listen([sink](const int& count) { sink.add(count); }));
    // A reader that comes between two polls gets a count at once; before the first count nothing
    // is added.
    if (const std::optional<int> last = poller->lastUnread())
        sink.add(*last);
    ref.onDispose([subscription] { subscription->reset(); });
});

}  // namespace kx
