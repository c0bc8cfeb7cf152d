/*
 * Shows notifications through the desktop's notification service and handles the asking for leave.
 * The showing methods, requestPermission and launchPayload first go through init, which lets
 * overlapping callers share one connection attempt. Around that, the free functions combine the
 * device kind, the user's switch and the stored note that the asking took place. The asynchronous
 * functions that answer a bool turn exceptions into false, whereas showItem, showUnread and
 * launchPayload pass them on.
 */
#include "core/notify/system_notification_permission.h"

#include "data/db/app_database.h"
#include "platform/async/shared_task.h"
#include "platform/notify/freedesktop_notifications.h"
#include "platform/provider/provider_container.h"

namespace kx {

QString unreadSystemNotificationBody(int count) {
    return QStringLiteral("Bạn có ") + QString::number(count) + QStringLiteral(" thông báo mới");
}

quint32 systemNotificationIntId(const QString& id) {
    quint32 hash = 2166136261u;
    for (const char byte : id.toUtf8()) {
        // The cast keeps bytes from 128 up from being sign-extended where char is signed, which
        // would also flip the hash's upper bits.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    // The result lies between 10000 and 1000009999, which fits 32 bits and stays above the
    // summary's 4101. An empty id gives 166136261 + 10000 = 166146261. Different ids can still
    // meet in one number.
    return hash % 1000000000u + 10000u;
}

LocalSystemNotifier::LocalSystemNotifier(QString busAddress)
    : m_service(std::make_unique<FreedesktopNotifier>(std::move(busAddress))) {
    // The clicked id is ignored, as every click hands over the same payload. The handler is looked
    // up at the click, so one that init stores later works too.
    m_service->onActivated = [this](quint32) {
        if (m_onTap)
            m_onTap(systemNotificationPayload);
    };
}

LocalSystemNotifier::~LocalSystemNotifier() = default;

QCoro::Task<> LocalSystemNotifier::init(TapHandler onTap) {
    // m_init is set before the wait, so calls that come meanwhile join the same attempt. The
    // showing methods call init without a handler, so the app's handler has to be passed before
    // them: once an attempt is under way or has succeeded, a handler is ignored.
    if (!m_init) {
        if (!m_onTap)
            m_onTap = std::move(onTap);
        m_init = std::make_shared<SharedTask<QStringList>>(m_service->start());
    }
    const std::shared_ptr<SharedTask<QStringList>> flight = m_init;
    try {
        QCoro::Task<QStringList> waiting = flight->result();
        co_await std::move(waiting);
    } catch (...) {
        // While this call waited, another may have dropped the failed attempt and begun a new one;
        // the comparison leaves that one alone.
        if (m_init == flight)
            m_init.reset();  // the next use tries again
        throw;
    }
}

QCoro::Task<bool> LocalSystemNotifier::requestPermission() {
    try {
        QCoro::Task<> starting = init();
        co_await std::move(starting);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> LocalSystemNotifier::showItem(QString message, QString id) {
    QCoro::Task<> starting = init();
    co_await std::move(starting);
    QCoro::Task<> showing = m_service->show(systemNotificationIntId(id), std::move(message));
    co_await std::move(showing);
}

QCoro::Task<> LocalSystemNotifier::showUnread(int count) {
    QCoro::Task<> starting = init();
    co_await std::move(starting);
    QCoro::Task<> showing = m_service->show(unreadSummaryNotificationId, unreadSystemNotificationBody(count));
    co_await std::move(showing);
}

QCoro::Task<std::optional<QString>> LocalSystemNotifier::launchPayload() {
    // The connection is still made first, so a failure to connect throws instead of giving no
    // payload.
    QCoro::Task<> starting = init();
    co_await std::move(starting);
    co_return std::nullopt;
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

QCoro::Task<bool> systemNotificationsEnabled(std::shared_ptr<AppDatabase> db) {
    try {
        QCoro::Task<std::optional<QString>> reading = db->getValue(systemNotificationsSwitchKey);
        const std::optional<QString> value = co_await std::move(reading);
        // A missing value differs from "false" too, so the switch counts as on until it is turned
        // off.
        co_return value != QStringLiteral("false");
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> askSystemNotificationPermissionOnce(std::shared_ptr<AppDatabase> db,
                                                      std::shared_ptr<SystemNotifierPlatform> notifier, bool supported) {
    try {
        if (!supported)
            co_return false;
        QCoro::Task<bool> enabling = systemNotificationsEnabled(db);
        if (!co_await std::move(enabling))
            co_return false;
        QCoro::Task<std::optional<QString>> reading = db->getValue(systemNotificationPermissionAskedKey);
        const std::optional<QString> asked = co_await std::move(reading);
        if (asked)
            co_return false;
        // Noted before the request, so an ask that fails or is cut short is not repeated; if the
        // note cannot be stored, nothing is asked.
        QCoro::Task<> noting = db->setValue(systemNotificationPermissionAskedKey, QStringLiteral("1"));
        co_await std::move(noting);
        QCoro::Task<bool> requesting = notifier->requestPermission();
        co_await std::move(requesting);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> requestSystemNotificationPermission(ProviderContainer& container) {
    try {
        if (!container.read(systemNotificationsSupportedProvider))
            co_return false;
        // Everything is read before the first wait: the container may be gone after it.
        const std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
        const std::shared_ptr<SystemNotifierPlatform> notifier = container.read(systemNotifierPlatformProvider);
        // This note also keeps the one-time ask from coming up after the settings row was used.
        QCoro::Task<> noting = db->setValue(systemNotificationPermissionAskedKey, QStringLiteral("1"));
        co_await std::move(noting);
        co_return co_await notifier->requestPermission();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> requestSystemNotificationPermissionOnce(ProviderContainer& container) {
    try {
        const bool supported = container.read(systemNotificationsSupportedProvider);
        const std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
        const std::shared_ptr<SystemNotifierPlatform> notifier = container.read(systemNotifierPlatformProvider);
        // The task gets its own pointers, so it does not need the container while it waits.
        QCoro::Task<bool> asking = askSystemNotificationPermissionOnce(db, notifier, supported);
        co_await std::move(asking);
    } catch (...) {
        // asked another time, or never: nothing to tell
    }
}

}  // namespace kx
