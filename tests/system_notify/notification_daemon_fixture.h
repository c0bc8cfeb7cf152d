// A private session bus with a mocked org.freedesktop.Notifications (python3-dbusmock's
// notification_daemon template) on it. Skips without dbus-daemon or dbusmock.
#pragma once

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

namespace kxtest {

class NotificationDaemonTest : public ::testing::Test {
protected:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");

    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
            GTEST_SKIP() << "no python3-dbusmock (scripts/install-deps installs it)";
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        ASSERT_TRUE(log.open());
        log.close();
        peerName = QStringLiteral("kx-notify-peer-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    // Starts the mocked service; `capabilities` (space separated) replaces its defaults.
    void startService(const QString& capabilities = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        QStringList args{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                         QStringLiteral("--template"), QStringLiteral("notification_daemon"), QStringLiteral("-l"),
                         log.fileName()};
        if (!capabilities.isEmpty())
            args << QStringLiteral("-p") << QStringLiteral("{\"capabilities\": \"%1\"}").arg(capabilities);
        mock.start(QStringLiteral("/usr/bin/python3"), args);
        ASSERT_TRUE(runUntil([&] { return peer().interface()->isServiceRegistered(service).value(); }, 10000));
    }

    // Another connection on the same bus.
    QDBusConnection peer() { return QDBusConnection::connectToBus(address, peerName); }

    // Makes the service emit `signal` with `args` (D-Bus signature `signature`).
    void emitFromService(const QString& signal, const QString& signature, const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                           QStringLiteral("EmitSignal"));
        call << service << signal << signature << args;
        const QDBusMessage reply = peer().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(peerName);
        for (QProcess* p : {&mock, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
        }
    }

    // The calls the service received, one per line, without the time stamp.
    QStringList calls(const QString& method = {}) {
        QFile file(log.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            const qsizetype space = text.indexOf(QLatin1Char(' '));
            const QString call = text.mid(space + 1);
            if (space > 0 && (method.isEmpty() || call == method || call.startsWith(method + QLatin1Char(' '))))
                out.append(call);
        }
        return out;
    }
    QStringList notifies() { return calls(QStringLiteral("Notify")); }

    QProcess bus;
    QProcess mock;
    QString address;
    QString peerName;
    QTemporaryFile log;
};

}  // namespace kxtest
