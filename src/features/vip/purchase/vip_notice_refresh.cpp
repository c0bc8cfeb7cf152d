/*
 * Turns incoming notification batches into a refetch of the VIP state. The provider listens to the
 * poller it watches, tests each batch for an unread order approval or VIP adjustment, and spawns
 * the refresher on a match. The subscription sits in a shared pointer that the dispose callback
 * resets, so listening ends with the provider.
 */
#include "features/vip/purchase/vip_notice_refresh.h"

#include "core/realtime/realtime_providers.h"
#include "services/vip/purchase_providers.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"

namespace kx {

bool announcesVipChange(const QList<AppNotification>& items) {
    for (const AppNotification& item : items) {
        if (item.read)
            continue;
        if (item.type == NotificationType::orderApproved || item.type == NotificationType::vipAdjusted)
            return true;
    }
    return false;
}

const Provider<bool> vipNoticeRefreshProvider("vipNoticeRefreshProvider", [](Ref& ref) {
    const std::shared_ptr<NotificationPoller> poller = ref.watch(notificationPollerProvider);
    if (!poller)
        return false;
    // The listener runs after this function has returned, so it captures the container's address
    // and not `ref`.
    ProviderContainer* container = &ref.container();
    // Straight from the poller: a rebuilt stream would hand the last batch over again.
    auto subscription = std::make_shared<Broadcast<QList<AppNotification>>::Subscription>(
        poller->incoming().listen([container](const QList<AppNotification>& items) {
            if (!announcesVipChange(items))
                return;
            // The read can throw before a task exists. That failure and the task's own are both
            // dropped, and the next matching batch tries again.
            try {
                // The buy-VIP page, when open, reads its plans and status again too.
                spawn(container->read(vipRefresherProvider)(std::nullopt),
                      [container](const std::optional<VipStatus>&) { container->invalidate(buyVipStatusProvider); },
                      [](std::exception_ptr) {});
            } catch (...) {
            }
        }));
    ref.onDispose([subscription] { subscription->reset(); });
    return true;
});

}  // namespace kx
