// Whether this device shows notifications of the operating system, and the explicit
// request for them that the settings page makes.
#pragma once

#include "core/layout/form_factor.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class ProviderContainer;

// The operating system's notifications as the app uses them.
class SystemNotifierPlatform {
public:
    virtual ~SystemNotifierPlatform() = default;
    // Asks for leave to show alerts with sound; false when refused or unanswered.
    virtual QCoro::Task<bool> requestPermission() = 0;
};

// Over the desktop's notification service: leave is granted when the service answers.
class LocalSystemNotifier final : public SystemNotifierPlatform {
public:
    QCoro::Task<bool> requestPermission() override;
};

// Every device kind but TV.
bool systemNotificationsSupportedOn(DeviceKind kind);

extern const Provider<bool> systemNotificationsSupportedProvider;
extern const Provider<std::shared_ptr<SystemNotifierPlatform>> systemNotifierPlatformProvider;

// Holds "1" once the permission was asked on this installation.
inline const QString systemNotificationPermissionAskedKey = QStringLiteral("notify.system.permissionAsked.v1");

// The settings row's request: false when unsupported; otherwise notes that it was asked
// and answers the operating system's answer. Any failure answers false. The user's
// switch is not consulted.
QCoro::Task<bool> requestSystemNotificationPermission(ProviderContainer& container);

}  // namespace kx
