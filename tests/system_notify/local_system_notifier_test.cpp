// The app's notifier over the mocked desktop service: ids, a retried start, the click's
// payload.
#include "core/notify/system_notification_permission.h"
#include "notification_daemon_fixture.h"

using namespace kx;
using kxtest::await;

namespace {

TEST(SystemNotificationIntIdTest, HashesTheUtf8BytesIntoOurRange) {
    EXPECT_EQ(systemNotificationIntId(QStringLiteral("abc")), 440930331u);
    EXPECT_EQ(systemNotificationIntId(QString()), 166146261u);
    EXPECT_EQ(unreadSystemNotificationBody(5), QStringLiteral("Bạn có 5 thông báo mới"));
}

class LocalSystemNotifierTest : public kxtest::NotificationDaemonTest {};

TEST_F(LocalSystemNotifierTest, AFailedStartIsRetriedAndTheFirstHandlerGetsTheClick) {
    LocalSystemNotifier notifier(address);
    QStringList taps;
    EXPECT_ANY_THROW(await(notifier.init([&](const QString& payload) { taps.append(payload); })));
    EXPECT_FALSE(await(notifier.requestPermission()));

    startService();
    await(notifier.init([&](const QString&) { taps.append(QStringLiteral("second handler")); }));
    EXPECT_TRUE(await(notifier.requestPermission()));
    EXPECT_EQ(await(notifier.launchPayload()), std::nullopt);
    await(notifier.showItem(QStringLiteral("Tập 3 đã có"), QStringLiteral("abc")));
    await(notifier.showUnread(5));
    ASSERT_EQ(notifies().size(), 2);
    EXPECT_TRUE(notifies()[0].contains(QStringLiteral("\"Tập 3 đã có\""))) << notifies()[0].toStdString();
    EXPECT_TRUE(notifies()[1].contains(QStringLiteral("\"Bạn có 5 thông báo mới\""))) << notifies()[1].toStdString();
    EXPECT_EQ(calls(QStringLiteral("GetCapabilities")).size(), 1);  // one start for all of them

    emitFromService(QStringLiteral("ActionInvoked"), QStringLiteral("us"), {1u, QStringLiteral("default")});
    ASSERT_TRUE(kxtest::runUntil([&] { return !taps.isEmpty(); }));
    EXPECT_EQ(taps, QStringList{systemNotificationPayload});
}

}  // namespace
