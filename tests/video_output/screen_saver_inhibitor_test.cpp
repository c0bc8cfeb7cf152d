// Keeping the screen awake against a mocked org.freedesktop.ScreenSaver (python3-dbusmock)
// on a private bus: Inhibit while playing, UnInhibit on pause and when the holder goes,
// and nothing at all without the service. Skipped without dbus-daemon or dbusmock.
#include "platform/power/screen_saver_inhibitor.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>

using namespace kx;

namespace {

class ScreenSaverMockTest : public ::testing::Test {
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
        ASSERT_TRUE(log.open());
        log.close();
    }

    void startService() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), QStringLiteral("-l"),
                    log.fileName(), name, QStringLiteral("/org/freedesktop/ScreenSaver"), name});
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("kx-screen-saver-test"));
        ASSERT_TRUE(kxtest::runUntil([&] { return connection.interface()->isServiceRegistered(name).value(); }, 10000));
        for (const auto& [method, in, out, code] :
             {std::tuple{"Inhibit", "ss", "u", "ret = 42"}, std::tuple{"UnInhibit", "u", "", ""}}) {
            QDBusMessage add = QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                              QStringLiteral("org.freedesktop.DBus.Mock"),
                                                              QStringLiteral("AddMethod"));
            add << name << QString::fromLatin1(method) << QString::fromLatin1(in) << QString::fromLatin1(out)
                << QString::fromLatin1(code);
            const QDBusMessage reply = connection.call(add);
            ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        }
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-screen-saver-test"));
        for (QProcess* p : {&mock, &bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
        }
    }

    // The calls the service received, one per line ("Inhibit ..." / "UnInhibit 42").
    QStringList calls() {
        QFile file(log.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            const qsizetype space = text.indexOf(QLatin1Char(' '));
            if (space > 0)
                out.append(text.mid(space + 1));
        }
        return out;
    }

    QProcess bus;
    QProcess mock;
    QString address;
    QTemporaryFile log;
};

TEST_F(ScreenSaverMockTest, InhibitsWhilePlayingAndReleasesOnPauseAndRemoval) {
    startService();
    auto inhibitor = std::make_unique<ScreenSaverInhibitor>(QStringLiteral("Đang phát video"), address);
    inhibitor->setInhibited(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 1; }, 5000));
    EXPECT_TRUE(calls()[0].startsWith(QStringLiteral("Inhibit "))) << calls()[0].toStdString();
    EXPECT_TRUE(calls()[0].contains(QStringLiteral("Đang phát video")) ||
                calls()[0].contains(QStringLiteral("\\u0110")))
        << calls()[0].toStdString();

    inhibitor->setInhibited(false);  // paused
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 2; }, 5000));
    EXPECT_EQ(calls()[1], QStringLiteral("UnInhibit 42"));

    inhibitor->setInhibited(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 3; }, 5000));
    kxtest::runFor(100);  // the cookie is back
    inhibitor.reset();    // the view goes
    ASSERT_TRUE(kxtest::runUntil([&] { return calls().size() == 4; }, 5000));
    EXPECT_EQ(calls()[3], QStringLiteral("UnInhibit 42"));
}

TEST_F(ScreenSaverMockTest, WithoutTheServiceNothingHappensAndNothingFails) {
    // The bus is there, the screen saver is not.
    ScreenSaverInhibitor inhibitor(QStringLiteral("Đang phát video"), address);
    inhibitor.setInhibited(true);
    kxtest::runFor(300);
    inhibitor.setInhibited(false);
    kxtest::runFor(100);
    EXPECT_TRUE(calls().isEmpty());
}

TEST(ScreenSaverInhibitorTest, WithoutABusNothingFails) {
    ScreenSaverInhibitor inhibitor(QStringLiteral("Đang phát video"), QStringLiteral("unix:path=/nonexistent/kx-bus"));
    inhibitor.setInhibited(true);
    kxtest::runFor(50);
    inhibitor.setInhibited(false);
    EXPECT_FALSE(inhibitor.inhibited());
}

}  // namespace
