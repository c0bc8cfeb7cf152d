// The desktop's notification service on the session bus (org.freedesktop.Notifications).
// The service has no permission of its own to grant: a desktop where it answers shows
// our notifications, one where it is missing or silent does not.
#pragma once

#include <QCoro/QCoroTask>

namespace kx {

// True when the notification service answers on the session bus within `timeoutMs`;
// false without a session bus, without the service, or on any error.
QCoro::Task<bool> freedesktopNotificationsAnswer(int timeoutMs = 3000);

}  // namespace kx
