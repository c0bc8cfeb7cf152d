// The desktop's text size and animation setting from a stand-in desktop portal on a
// private bus: read at start (also from a portal that only has the older Read), followed
// on each change, passed over when missing, mistyped or failing; and the root view
// scaling its text styles and turning the kit's animations off from them. Skipped
// without dbus-daemon.
#include "gate_fixture.h"

#include "app/desktop_settings_provider.h"
#include "devservice/dev_stack.h"
#include "platform/desktop/desktop_portal_settings.h"
#include "theme/text_styles.h"
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace {

using kx::DesktopPortalSettings;

const QString fakePortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString fakePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString fakeSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString scaleKey = QStringLiteral("text-scaling-factor");
const QString motionKey = QStringLiteral("enable-animations");

// The portal's settings interface as the test sets it: values by "group/key", a missing
// one answered with the portal's not-found error.
class FakePortalSettings final : public QDBusVirtualObject {
public:
    QHash<QString, QVariant> values;
    bool hasReadOne = true;  // false: a portal that only knows Read
    bool holdReplies = false;
    QStringList calls;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != fakeSettingsInterface)
            return false;
        calls << message.member();
        if (holdReplies) {
            held.push_back(message);
            return true;
        }
        answer(message, connection);
        return true;
    }
    void releaseHeld(const QDBusConnection& connection) {
        holdReplies = false;
        for (const QDBusMessage& message : std::exchange(held, {}))
            answer(message, connection);
    }

private:
    void answer(const QDBusMessage& message, QDBusConnection connection) {
        const bool readOne = message.member() == QStringLiteral("ReadOne");
        if (!(readOne && hasReadOne) && message.member() != QStringLiteral("Read")) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
            return;
        }
        const QList<QVariant> args = message.arguments();
        const QString key = args.value(0).toString() + QLatin1Char('/') + args.value(1).toString();
        if (!values.contains(key)) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            return;
        }
        const QVariant value = values.value(key);
        // Read wraps the value in one more variant.
        const QVariant sent = readOne ? value : QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(sent))));
    }

    QList<QDBusMessage> held;
};

// A private session bus; optionally with the stand-in portal on it.
class PrivatePortalBus {
public:
    PrivatePortalBus() = default;
    ~PrivatePortalBus() {
        if (connection)
            QDBusConnection::disconnectFromBus(connectionName);
        if (daemon.state() != QProcess::NotRunning) {
            daemon.terminate();
            daemon.waitForFinished(3000);
        }
    }

    // False without dbus-daemon.
    bool start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return false;
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForReadyRead(5000))
            return false;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    bool servePortal() {
        connection = QDBusConnection::connectToBus(address, connectionName);
        return connection->isConnected() && connection->registerService(fakePortalName) &&
               connection->registerVirtualObject(fakePortalPath, &portal);
    }
    void changeSetting(const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(fakePortalPath, fakeSettingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection->send(signal);
    }

    QString address;
    FakePortalSettings portal;
    std::optional<QDBusConnection> connection;

private:
    const QString connectionName = QStringLiteral("kx-fake-portal");
    QProcess daemon;
};

class DesktopPortalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.start())
            GTEST_SKIP() << "no dbus-daemon";
    }
    void serve(const QVariant& scale, const QVariant& animations) {
        if (scale.isValid())
            bus.portal.values.insert(gnomeInterface + QStringLiteral("/") + scaleKey, scale);
        if (animations.isValid())
            bus.portal.values.insert(gnomeInterface + QStringLiteral("/") + motionKey, animations);
        ASSERT_TRUE(bus.servePortal());
    }
    // Waits until both keys were asked for and answered.
    static bool bothRead(const FakePortalSettings& portal) {
        return kxtest::runUntil([&] { return portal.calls.size() >= 2; }, 5000) && (kxtest::runFor(100), true);
    }

    PrivatePortalBus bus;
};

TEST_F(DesktopPortalSettingsTest, ReadsBothKeysAtStartAndFollowsEachChange) {
    serve(1.25, false);
    DesktopPortalSettings settings(bus.address);
    ASSERT_TRUE(kxtest::runUntil([&] { return settings.textScale() == 1.25 && settings.animationsOff(); }));
    EXPECT_EQ(bus.portal.calls, (QStringList{QStringLiteral("ReadOne"), QStringLiteral("ReadOne")}));

    QSignalSpy scales(&settings, &DesktopPortalSettings::textScaleChanged);
    QSignalSpy motions(&settings, &DesktopPortalSettings::animationsOffChanged);
    bus.changeSetting(gnomeInterface, scaleKey, 1.5);
    ASSERT_TRUE(kxtest::runUntil([&] { return settings.textScale() == 1.5; }));
    bus.changeSetting(gnomeInterface, motionKey, true);
    ASSERT_TRUE(kxtest::runUntil([&] { return !settings.animationsOff(); }));
    // Other groups, other keys and values of the wrong type change nothing.
    bus.changeSetting(QStringLiteral("org.freedesktop.appearance"), scaleKey, 2.0);
    bus.changeSetting(gnomeInterface, QStringLiteral("cursor-size"), 48);
    bus.changeSetting(gnomeInterface, scaleKey, QStringLiteral("2"));
    bus.changeSetting(gnomeInterface, motionKey, 0);
    bus.changeSetting(gnomeInterface, scaleKey, 0.0);
    kxtest::runFor(300);
    EXPECT_EQ(settings.textScale(), 1.5);
    EXPECT_FALSE(settings.animationsOff());
    EXPECT_EQ(scales.size(), 1);
    EXPECT_EQ(motions.size(), 1);
}

TEST_F(DesktopPortalSettingsTest, APortalWithOnlyTheOlderReadIsStillRead) {
    bus.portal.hasReadOne = false;
    serve(0.8, false);
    DesktopPortalSettings settings(bus.address);
    ASSERT_TRUE(kxtest::runUntil([&] { return settings.textScale() == 0.8 && settings.animationsOff(); }));
    EXPECT_EQ(bus.portal.calls.count(QStringLiteral("Read")), 2);
}

TEST_F(DesktopPortalSettingsTest, AChangeBeforeTheFirstAnswerIsKept) {
    serve(1.25, false);
    bus.portal.holdReplies = true;
    DesktopPortalSettings settings(bus.address);
    ASSERT_TRUE(kxtest::runUntil([&] { return bus.portal.calls.size() == 2; }));
    bus.changeSetting(gnomeInterface, scaleKey, 1.1);
    ASSERT_TRUE(kxtest::runUntil([&] { return settings.textScale() == 1.1; }));
    bus.portal.releaseHeld(*bus.connection);
    ASSERT_TRUE(kxtest::runUntil([&] { return settings.animationsOff(); }));
    EXPECT_EQ(settings.textScale(), 1.1);
}

TEST_F(DesktopPortalSettingsTest, NoBusNoPortalNoKeysOrWrongTypesLeaveScaleOneAndMotionOn) {
    enum class Setup { noBus, noPortal, noKeys, wrongTypes };
    for (const Setup setup : {Setup::noBus, Setup::noPortal, Setup::noKeys, Setup::wrongTypes}) {
        SCOPED_TRACE(int(setup));
        PrivatePortalBus own;
        QString address = QStringLiteral("unix:path=/nonexistent/kx-no-bus");
        if (setup != Setup::noBus) {
            ASSERT_TRUE(own.start());
            address = own.address;
        }
        if (setup == Setup::wrongTypes) {
            own.portal.values.insert(gnomeInterface + QStringLiteral("/") + scaleKey, QStringLiteral("1.25"));
            own.portal.values.insert(gnomeInterface + QStringLiteral("/") + motionKey, QStringLiteral("false"));
        }
        if (setup == Setup::noKeys || setup == Setup::wrongTypes)
            ASSERT_TRUE(own.servePortal());
        DesktopPortalSettings settings(address);
        QSignalSpy scales(&settings, &DesktopPortalSettings::textScaleChanged);
        QSignalSpy motions(&settings, &DesktopPortalSettings::animationsOffChanged);
        if (setup == Setup::noKeys || setup == Setup::wrongTypes)
            ASSERT_TRUE(bothRead(own.portal));
        else
            kxtest::runFor(300);
        EXPECT_EQ(settings.textScale(), 1.0);
        EXPECT_FALSE(settings.animationsOff());
        EXPECT_EQ(scales.size() + motions.size(), 0);
    }
}

// The root view over the stand-in portal.
class DesktopSettingsRoot : public gatetest::GateTest {
protected:
    void SetUp() override {
        GateTest::SetUp();
        if (!bus.start())
            GTEST_SKIP() << "no dbus-daemon";
        bus.portal.values.insert(gnomeInterface + QStringLiteral("/") + scaleKey, 1.25);
        bus.portal.values.insert(gnomeInterface + QStringLiteral("/") + motionKey, false);
        ASSERT_TRUE(bus.servePortal());
    }
    void TearDown() override {
        GateTest::TearDown();
        stack.reset();
        kx::Motion::instance()->setAnimationsOff(false);
    }
    kx::Override portalOnPrivateBus() {
        const QString address = bus.address;
        return kx::desktopPortalSettingsProvider.overrideWith(
            [address](kx::Ref&) { return std::make_shared<DesktopPortalSettings>(address); });
    }
    QObject* textStyles() {
        return view->view().engine()->singletonInstance<QObject*>(qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
    }
    // The app over the stand-in service, signed out, on a `kind` device.
    void startOnService(kx::DeviceKind kind) {
        stack = std::make_unique<devservice::DevStack>(devservice::DevStackOptions{
            devservice::sampleDataDir(), kxtest::testTls().keysDir, kxtest::configTestKey(), QString(), 0});
        ASSERT_NE(stack->service().listen(0), 0);
        const QString origin = stack->service().origin();
        cacheValidConfiguration(origin);
        std::vector<kx::Override> overrides = serviceAppOverrides(origin, std::make_shared<kx::MemorySecureStore>());
        overrides.push_back(kx::deviceKindProvider.overrideWithValue(kind));
        overrides.push_back(portalOnPrivateBus());
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
        kx::ProviderContainer::setGlobal(container.get());
    }
    // The first page with its pictures, settled, saved as `fileName`.
    void grabFirstPage(const QString& fileName) {
        ASSERT_TRUE(waitForPhase(gatetest::data, 10000));
        ASSERT_TRUE(kxtest::runUntil([&] { return showing("home-hero-title"); }));
        kxtest::runFor(300);
        kxtest::runUntil([&] { return view->picturesLoaded(); }, 10000);
        view->settle();
        view->grab(fileName);
    }
    qreal appliedScale() { return textStyles()->property("textScale").toReal(); }
    qreal pageTitleSize() { return textStyles()->property("pageTitle").value<kx::TextStyle>().size; }

    PrivatePortalBus bus;
    std::unique_ptr<devservice::DevStack> stack;
};

TEST_F(DesktopSettingsRoot, TheDesktopsTextSizeAndMotionApplyAtStartAndOnEachChange) {
    startOnService(kx::DeviceKind::desktop);
    ASSERT_TRUE(loadApp(QSize(1280, 800)));
    ASSERT_TRUE(kxtest::runUntil([&] { return appliedScale() == 1.25 && kx::Motion::instance()->animationsOff(); }));
    EXPECT_DOUBLE_EQ(pageTitleSize(), kx::KxTextStyles::pageTitle.size * 1.25);
    grabFirstPage(QStringLiteral("text_scale_125_desktop.png"));

    // Beyond the limit the desktop's scale is held at 1.3.
    bus.changeSetting(gnomeInterface, scaleKey, 2.0);
    ASSERT_TRUE(kxtest::runUntil([&] { return appliedScale() == 1.3; }));
    bus.changeSetting(gnomeInterface, scaleKey, 1.0);
    bus.changeSetting(gnomeInterface, motionKey, true);
    ASSERT_TRUE(kxtest::runUntil([&] { return appliedScale() == 1.0 && !kx::Motion::instance()->animationsOff(); }));
    EXPECT_DOUBLE_EQ(pageTitleSize(), kx::KxTextStyles::pageTitle.size);
}

TEST_F(DesktopSettingsRoot, PhoneLayoutAtTextScaleOnePointTwoFive) {
    startOnService(kx::DeviceKind::phone);
    ASSERT_TRUE(loadApp(QSize(390, 844)));
    ASSERT_TRUE(kxtest::runUntil([&] { return appliedScale() == 1.25; }));
    grabFirstPage(QStringLiteral("text_scale_125_phone.png"));
}

}  // namespace
