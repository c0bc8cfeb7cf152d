#include "core/notify/system_notification_permission.h"

#include "data/db/app_database.h"
#include "platform/notify/freedesktop_notifications.h"
#include "platform/provider/provider_container.h"

namespace kx {

QCoro::Task<bool> LocalSystemNotifier::requestPermission() {
    co_return co_await freedesktopNotificationsAnswer();
}

bool systemNotificationsSupportedOn(DeviceKind kind) {
    return kind != DeviceKind::tv;
}

const Provider<bool> systemNotificationsSupportedProvider("systemNotificationsSupportedProvider", [](Ref& ref) {
    return systemNotificationsSupportedOn(ref.watch(deviceKindProvider));
});

const Provider<std::shared_ptr<SystemNotifierPlatform>> systemNotifierPlatformProvider(
    "systemNotifierPlatformProvider", [](Ref&) -> std::shared_ptr<SystemNotifierPlatform> {
        return std::make_shared<LocalSystemNotifier>();
    });

QCoro::Task<bool> requestSystemNotificationPermission(ProviderContainer& container) {
    try {
        if (!container.read(systemNotificationsSupportedProvider))
            co_return false;
        // Everything is read before the first wait: the container may be gone after it.
        const std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
        const std::shared_ptr<SystemNotifierPlatform> notifier = container.read(systemNotifierPlatformProvider);
        QCoro::Task<> noting = db->setValue(systemNotificationPermissionAskedKey, QStringLiteral("1"));
        co_await std::move(noting);
        co_return co_await notifier->requestPermission();
    } catch (...) {
        co_return false;
    }
}

}  // namespace kx
