// A private session bus with a mocked org.freedesktop.Notifications (python3-dbusmock's
// notification_daemon template) on it. Skips without dbus-daemon or dbusmock.
#pragma once

#include "private_session_bus.h"

namespace kxtest {

class NotificationDaemonTest : public PrivateSessionBusTest {
protected:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    // Starts the mocked service; `capabilities` (space separated) replaces its defaults.
    void startService(const QString& capabilities = {}) {
        QStringList args{QStringLiteral("--template"), QStringLiteral("notification_daemon")};
        if (!capabilities.isEmpty())
            args << QStringLiteral("-p") << QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities);
        startMock(args, service);
    }

    // Makes the service emit `signal` with `args` (D-Bus signature `signature`).
    void emitFromService(const QString& signal, const QString& signature, const QVariantList& args) {
        callMock(service, path, QStringLiteral("EmitSignal"), {service, signal, signature, args});
    }

    QStringList notifies() { return calls(QStringLiteral("Notify")); }
};

}  // namespace kxtest
