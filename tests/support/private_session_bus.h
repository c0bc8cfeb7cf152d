// A private session bus (dbus-daemon) for one test, on which no installed service starts
// by itself, and a python3-dbusmock service on it that logs every call it gets. Skips
// without dbus-daemon or dbusmock.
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

class PrivateSessionBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
            GTEST_SKIP() << "no python3-dbusmock (scripts/install-deps installs it)";
        // The session bus's settings without its service folders: nothing installed on the
        // machine (a notification server, say) is started on this bus by a call to its name.
        ASSERT_TRUE(busConfig.open());
        busConfig.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        busConfig.close();
        bus.start(daemon, {QStringLiteral("--config-file=") + busConfig.fileName(), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        ASSERT_TRUE(log.open());
        log.close();
        peerName = QStringLiteral("kx-bus-peer-") + QUuid::createUuid().toString(QUuid::Id128);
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

    // The environment of a program that should talk on this bus.
    QProcessEnvironment busEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        return env;
    }

    // Starts `python3 -m dbusmock --session -l <log> <args>` and waits until `name` is
    // owned on the bus.
    void startMock(const QStringList& args, const QString& name) {
        mock.setProcessEnvironment(busEnvironment());
        mock.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                               QStringLiteral("-l"), log.fileName()} +
                       args);
        ASSERT_TRUE(waitForName(name));
    }

    bool waitForName(const QString& name, int timeoutMs = 10000) {
        return runUntil([&] { return peer().interface()->isServiceRegistered(name).value(); }, timeoutMs);
    }

    // Another connection on the same bus.
    QDBusConnection peer() { return QDBusConnection::connectToBus(address, peerName); }

    // Calls `method` of the mock's org.freedesktop.DBus.Mock interface at `path`.
    void callMock(const QString& name, const QString& path, const QString& method, const QVariantList& args) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
        call.setArguments(args);
        const QDBusMessage reply = peer().call(call);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // The calls the mock received, one per line, without the time stamp; only those of
    // `method` when given.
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

    QProcess bus;
    QProcess mock;
    QString address;
    QString peerName;
    QTemporaryFile log;
    QTemporaryFile busConfig;
};

}  // namespace kxtest
