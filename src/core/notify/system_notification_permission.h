// The operating system's notifications as the app shows them, whether this device shows
// them, and the requests for leave to show them.
#pragma once

#include "core/layout/form_factor.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class AppDatabase;
class FreedesktopNotifier;
class ProviderContainer;
template <typename T>
class SharedTask;

// What a click on any of our notifications hands the tap handler.
inline const QString systemNotificationPayload = QStringLiteral("open:notifications");
// The one id of the summary of a burst.
inline constexpr quint32 unreadSummaryNotificationId = 4101;

// "Bạn có N thông báo mới".
QString unreadSystemNotificationBody(int count);
// 32-bit FNV-1a of the id's UTF-8 bytes, mod 1e9, plus 10000: never the summary's id.
quint32 systemNotificationIntId(const QString& id);

// The operating system's notifications as the app uses them.
class SystemNotifierPlatform {
public:
    using TapHandler = std::function<void(const QString& payload)>;
    virtual ~SystemNotifierPlatform() = default;
    // Connects once; later calls share that outcome and their handlers are ignored. A
    // failure is forgotten, so the next call tries again.
    virtual QCoro::Task<> init(TapHandler onTap = {}) = 0;
    // Asks for leave to show alerts with sound; false when refused or unanswered.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // One notification for the notification `id` with its message.
    virtual QCoro::Task<> showItem(QString message, QString id) = 0;
    // The summary of `count` new notifications, always under one id.
    virtual QCoro::Task<> showUnread(int count) = 0;
    // The payload of the click that launched the app, if one did.
    virtual QCoro::Task<std::optional<QString>> launchPayload() = 0;
};

// Over the desktop's notification service: leave is granted when the service answers.
// A click never launches the app here, so there is no launch payload.
class LocalSystemNotifier final : public SystemNotifierPlatform {
public:
    // `busAddress`: a private bus (tests); empty: the session bus.
    explicit LocalSystemNotifier(QString busAddress = {});
    ~LocalSystemNotifier() override;

    QCoro::Task<> init(TapHandler onTap = {}) override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<> showItem(QString message, QString id) override;
    QCoro::Task<> showUnread(int count) override;
    QCoro::Task<std::optional<QString>> launchPayload() override;

private:
    std::unique_ptr<FreedesktopNotifier> m_service;
    std::shared_ptr<SharedTask<QStringList>> m_init;
    TapHandler m_onTap;
};

// Every device kind but TV.
bool systemNotificationsSupportedOn(DeviceKind kind);

extern const Provider<bool> systemNotificationsSupportedProvider;
extern const Provider<std::shared_ptr<SystemNotifierPlatform>> systemNotifierPlatformProvider;

// Holds "1" once the permission was asked on this installation.
inline const QString systemNotificationPermissionAskedKey = QStringLiteral("notify.system.permissionAsked.v1");
// The user's switch; only "false" turns system notifications off.
inline const QString systemNotificationsSwitchKey = QStringLiteral("settings.systemNotifications.v1");

// False when the switch holds "false" or cannot be read.
QCoro::Task<bool> systemNotificationsEnabled(std::shared_ptr<AppDatabase> db);

// Asks once per installation, when supported and switched on: notes the asking first,
// then awaits the answer. True only when it asked now; never fails.
QCoro::Task<bool> askSystemNotificationPermissionOnce(std::shared_ptr<AppDatabase> db,
                                                      std::shared_ptr<SystemNotifierPlatform> notifier, bool supported);

// The settings row's request: false when unsupported; otherwise notes that it was asked
// and answers the operating system's answer. Any failure answers false. The user's
// switch is not consulted.
QCoro::Task<bool> requestSystemNotificationPermission(ProviderContainer& container);

// The notification centre's ask when it first shows: askSystemNotificationPermissionOnce
// with the app's database, notifier and supported flag; failures are ignored.
QCoro::Task<> requestSystemNotificationPermissionOnce(ProviderContainer& container);

}  // namespace kx
