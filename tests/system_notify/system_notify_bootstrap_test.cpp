// The system notifications' bootstrap in a container: the permission asked once after
// the first sign-in, not when switched off, nothing at all on TV, and a click opening
// the notification centre once.
#include "core/notify/system_notification_permission.h"
#include "core/realtime/realtime_providers.h"
#include "data/db/app_database.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/notifications/system_notify_bootstrap.h"
#include "notification_daemon_fixture.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

class BootstrapSession : public Notifier<std::optional<SignedIn>> {
public:
    std::optional<SignedIn> build(Ref&) override { return std::nullopt; }
    void set(std::optional<SignedIn> value) { setState(std::move(value)); }
};
const NotifierProvider<BootstrapSession> bootstrapSessionProvider(QStringLiteral("test.bootstrapSessionProvider"));

SignedIn userNamed(const QString& id) {
    SignedIn s;
    s.user.id = id;
    return s;
}

class SystemNotifyBootstrapTest : public kxtest::NotificationDaemonTest {
protected:
    void SetUp() override {
        kxtest::NotificationDaemonTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    void TearDown() override {
        scope.reset();
        if (db)
            db->close();
        kxtest::NotificationDaemonTest::TearDown();
    }
    void start(DeviceKind kind) {
        std::vector<Override> overrides{
            appDatabaseProvider.overrideWithValue(db),
            systemNotifierPlatformProvider.overrideWithValue(
                std::shared_ptr<SystemNotifierPlatform>(std::make_shared<LocalSystemNotifier>(address))),
            notificationPollerProvider.overrideWithValue(std::shared_ptr<NotificationPoller>()),
            signedInProvider.overrideWith([](Ref& ref) { return ref.watch(bootstrapSessionProvider); }),
        };
        scope = std::make_unique<kxtest::DeviceScope>(kind, false, std::move(overrides));
        scope->container().read(systemNotifyBootstrapProvider);
    }
    void signIn(const QString& id) { scope->container().notifier(bootstrapSessionProvider).set(userNamed(id)); }
    std::optional<QString> asked() { return await(db->getValue(systemNotificationPermissionAskedKey)); }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<kxtest::DeviceScope> scope;
};

TEST_F(SystemNotifyBootstrapTest, AsksOnceAfterTheFirstSignInUnlessSwitchedOff) {
    startService();
    for (const bool switchedOff : {true, false}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "switched on");
        scope.reset();
        await(db->removeValue(systemNotificationPermissionAskedKey));
        await(db->setValue(systemNotificationsSwitchKey, switchedOff ? QStringLiteral("false") : QStringLiteral("true")));
        start(DeviceKind::desktop);
        kxtest::runFor(300);
        EXPECT_EQ(asked(), std::nullopt);  // nobody signed in yet
        signIn(QStringLiteral("u1"));
        if (switchedOff) {
            kxtest::runFor(300);
            EXPECT_EQ(asked(), std::nullopt);
        } else {
            ASSERT_TRUE(kxtest::runUntil([&] { return asked().has_value(); }));
            EXPECT_EQ(asked(), QStringLiteral("1"));
        }
    }
}

TEST_F(SystemNotifyBootstrapTest, OnTvNothingReachesTheService) {
    startService();
    start(DeviceKind::tv);
    signIn(QStringLiteral("u1"));
    kxtest::runFor(500);
    EXPECT_EQ(asked(), std::nullopt);
    EXPECT_TRUE(calls().isEmpty()) << calls().join('\n').toStdString();
}

TEST_F(SystemNotifyBootstrapTest, AClickOpensTheNotificationCentreOnce) {
    startService();
    start(DeviceKind::desktop);
    signIn(QStringLiteral("u1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !calls(QStringLiteral("GetCapabilities")).isEmpty(); }));
    const auto notifier = scope->container().read(systemNotifierPlatformProvider);
    await(notifier->showItem(QStringLiteral("Tập mới"), QStringLiteral("n1")));  // the service's id 1
    Router* router = scope->container().read(routerProvider);
    ASSERT_NE(router, nullptr);
    for (int click = 0; click < 2; ++click) {
        emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {1u, QStringLiteral("default")});
        ASSERT_TRUE(kxtest::runUntil([&] { return router->location() == QStringLiteral("/thong-bao"); }));
    }
    kxtest::runFor(200);
    // Pushed once: one step back leaves the notification centre.
    router->pop();
    kxtest::runFor(100);
    EXPECT_NE(router->location(), QStringLiteral("/thong-bao"));
    // A click on an id the service never gave us does nothing.
    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {9u, QStringLiteral("default")});
    kxtest::runFor(200);
    EXPECT_NE(router->location(), QStringLiteral("/thong-bao"));
}

}  // namespace
