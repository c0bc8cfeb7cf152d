// NetworkManager's metered flag on a private bus with a stand-in NetworkManager
// (python3-dbusmock): heard while it runs, forgotten when it leaves the bus, asked again
// when it comes back. Skipped without dbus-daemon or dbusmock.
#include "linux_path_source.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString nmName = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmObject = QStringLiteral("/org/freedesktop/NetworkManager");

class LinuxPathSourceBusTest : public ::testing::Test {
protected:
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
        // No interfaces at all: only the metered flag can make the path expensive.
        QDir().mkpath(tree.filePath(QStringLiteral("sys")));
        QDir().mkpath(tree.filePath(QStringLiteral("proc")));
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-path-source-test"));
        for (QProcess* p : {&networkManager, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
        }
    }

    korvanta_host::NetRoots roots() const {
        return {tree.filePath(QStringLiteral("sys")), tree.filePath(QStringLiteral("proc"))};
    }

    // A stand-in NetworkManager whose "Metered" property holds `metered`.
    void startNetworkManager(unsigned metered) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        networkManager.setProcessEnvironment(env);
        networkManager.start(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), nmName,
                              nmObject, nmName});
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("kx-path-source-test"));
        ASSERT_TRUE(kxtest::runUntil([&] { return connection.interface()->isServiceRegistered(nmName).value(); }));
        QDBusMessage add = QDBusMessage::createMethodCall(nmName, nmObject, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("AddProperty"));
        add << nmName << QStringLiteral("Metered") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(metered)));
        const QDBusMessage reply = connection.call(add);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        // Set again so that a listener that asked before the property existed hears it.
        QDBusMessage set = QDBusMessage::createMethodCall(nmName, nmObject, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        set << nmName << QStringLiteral("Metered") << QVariant::fromValue(QDBusVariant(QVariant::fromValue(metered)));
        const QDBusMessage setReply = connection.call(set);
        ASSERT_NE(setReply.type(), QDBusMessage::ErrorMessage) << setReply.errorMessage().toStdString();
    }

    QProcess bus;
    QProcess networkManager;
    QString address;
    QTemporaryDir tree;
};

TEST_F(LinuxPathSourceBusTest, MeteredFlagGoesWithNetworkManagerAndComesBackWithIt) {
    startNetworkManager(1);  // metered: yes
    korvanta_host::LinuxPathSource source(roots(), address);
    QList<korvanta_host::NetPath> delivered;
    source.start([&](const korvanta_host::NetPath& path) { delivered.append(path); });
    ASSERT_TRUE(kxtest::runUntil([&] { return !delivered.isEmpty() && delivered.last().expensive; }));
    EXPECT_TRUE(source.currentPath().expensive);

    networkManager.terminate();
    ASSERT_TRUE(networkManager.waitForFinished(5000));
    ASSERT_TRUE(kxtest::runUntil([&] { return !delivered.last().expensive; }))
        << "the last metered answer outlived NetworkManager";
    EXPECT_FALSE(source.currentPath().expensive);

    startNetworkManager(3);  // guessed metered
    ASSERT_TRUE(kxtest::runUntil([&] { return delivered.last().expensive; }));
}

}  // namespace
