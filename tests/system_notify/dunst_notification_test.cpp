// A real notification server (dunst) on a private bus under X: our notification is
// drawn, and clicking it opens the notification centre. Skipped without a display or
// dunst (scripts/install-deps installs it; the area runs under Xvfb as system_notify_xvfb).
#include "core/notify/system_notification_permission.h"
#include "core/realtime/realtime_providers.h"
#include "data/db/app_database.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/notifications/system_notify_bootstrap.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "private_session_bus.h"
#include "ui/nav/app_router.h"

#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

class DunstNotificationTest : public kxtest::PrivateSessionBusTest {
protected:
    void SetUp() override {
        // Only on the test's own X server, never on a person's desktop.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server of the test's own (run as system_notify_xvfb)";
        if (QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dunstctl")).isEmpty())
            GTEST_SKIP() << "no dunst (scripts/install-deps installs it)";
        kxtest::PrivateSessionBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Its built-in settings, whatever the user's own configuration says.
        ASSERT_TRUE(config.open());
        config.close();
        dunst.setProcessEnvironment(busEnvironment());
        dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config.fileName()});
        ASSERT_TRUE(waitForName(QStringLiteral("org.freedesktop.Notifications")));
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    void TearDown() override {
        scope.reset();
        if (db)
            db->close();
        if (dunst.state() != QProcess::NotRunning) {
            dunst.terminate();
            dunst.waitForFinished(3000);
        }
        kxtest::PrivateSessionBusTest::TearDown();
    }

    // dunstctl's answer on this bus.
    QString dunstctl(const QStringList& args) {
        QProcess ctl;
        ctl.setProcessEnvironment(busEnvironment());
        ctl.start(QStringLiteral("dunstctl"), args);
        ctl.waitForFinished(5000);
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    }

    QProcess dunst;
    QTemporaryFile config;
    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<kxtest::DeviceScope> scope;
};

TEST_F(DunstNotificationTest, ANotificationShowsAndItsClickOpensTheNotificationCentre) {
    std::vector<Override> overrides{
        appDatabaseProvider.overrideWithValue(db),
        systemNotifierPlatformProvider.overrideWithValue(
            std::shared_ptr<SystemNotifierPlatform>(std::make_shared<LocalSystemNotifier>(address))),
        notificationPollerProvider.overrideWithValue(std::shared_ptr<NotificationPoller>()),
        signedInProvider.overrideWithValue(std::optional<SignedIn>()),
    };
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, std::move(overrides));
    scope->container().read(systemNotifyBootstrapProvider);
    const auto notifier = scope->container().read(systemNotifierPlatformProvider);
    await(notifier->showItem(QStringLiteral("Tập 12 của \"Kiếm Sĩ Mùa Thu\" đã có"), QStringLiteral("n1")));

    ASSERT_TRUE(kxtest::runUntil([&] { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}) == QStringLiteral("1"); }))
        << dunstctl({QStringLiteral("count")}).toStdString();
    kxtest::runFor(500);  // drawn by now
    const QString shot = kxtest::outputPath(QStringLiteral("system_notification_dunst.png"));
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}), 0);

    Router* router = scope->container().read(routerProvider);
    ASSERT_NE(router, nullptr);
    dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    EXPECT_TRUE(kxtest::runUntil([&] { return router->location() == QStringLiteral("/thong-bao"); }))
        << router->location().toStdString();
}

}  // namespace
