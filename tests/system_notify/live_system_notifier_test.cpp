// Newly polled notifications as the desktop's notifications, over the mocked service:
// each id once (also across overlapping polls), a burst as one summary that replaces
// itself, nothing while switched off or for what is too old, and claims kept either way.
#include "core/notify/live_system_notifier.h"
#include "core/notify/system_notification_permission.h"
#include "data/db/app_database.h"
#include "notification_daemon_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

AppNotification unreadItem(const QString& id, std::optional<QDateTime> createdAt = std::nullopt) {
    AppNotification n;
    n.id = id;
    n.message = QStringLiteral("Tin ") + id;
    n.createdAt = createdAt;
    return n;
}

QList<AppNotification> batch(int from, int count) {
    QList<AppNotification> out;
    for (int i = from; i < from + count; ++i)
        out.append(unreadItem(QStringLiteral("n%1").arg(i)));
    return out;
}

class LiveSystemNotifierTest : public kxtest::NotificationDaemonTest {
protected:
    void SetUp() override {
        kxtest::NotificationDaemonTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(tmp.isValid());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }
    void TearDown() override {
        if (db)
            db->close();
        kxtest::NotificationDaemonTest::TearDown();
    }

    LiveSystemNotifier live(const QString& bus, QDateTime startedAt = QDateTime::currentDateTime()) {
        return LiveSystemNotifier(db, std::make_shared<LocalSystemNotifier>(bus), LiveSystemNotifyMode::always, {},
                                  std::move(startedAt));
    }
    QStringList shownIds() {
        const std::optional<QString> text = await(db->getValue(shownSystemNotificationIdsKey));
        QStringList out;
        for (const QJsonValue& v : QJsonDocument::fromJson(text.value_or(QString()).toUtf8()).array())
            out.append(v.toString());
        return out;
    }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
};

TEST_F(LiveSystemNotifierTest, BurstsFoldIntoOneSummaryAndEachIdShowsOnce) {
    startService();
    LiveSystemNotifier notifier = live(address);
    EXPECT_EQ(await(notifier.onIncoming(batch(0, 5))), 1);
    ASSERT_EQ(notifies().size(), 1);
    EXPECT_TRUE(notifies()[0].startsWith(QStringLiteral("Notify \"KORVANTA\" 0 ")));
    EXPECT_TRUE(notifies()[0].contains(QStringLiteral("\"Bạn có 5 thông báo mới\""))) << notifies()[0].toStdString();

    EXPECT_EQ(await(notifier.onIncoming(batch(5, 5))), 1);
    ASSERT_EQ(notifies().size(), 2);
    EXPECT_TRUE(notifies()[1].startsWith(QStringLiteral("Notify \"KORVANTA\" 1 "))) << notifies()[1].toStdString();

    EXPECT_EQ(await(notifier.onIncoming(batch(5, 5))), 0);  // delivered again
    EXPECT_EQ(notifies().size(), 2);

    QList<AppNotification> three = batch(10, 3);
    three.insert(1, unreadItem(QStringLiteral("n10")));  // the same id twice
    AppNotification read = unreadItem(QStringLiteral("r1"));
    read.read = true;
    three.append(read);
    EXPECT_EQ(await(notifier.onIncoming(three)), 3);
    ASSERT_EQ(notifies().size(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(notifies()[2 + i].contains(QStringLiteral("\"Tin n%1\"").arg(10 + i))) << notifies()[2 + i].toStdString();
    EXPECT_FALSE(shownIds().contains(QStringLiteral("r1")));
}

TEST_F(LiveSystemNotifierTest, OldOrSwitchedOffNotificationsAreClaimedButNotShown) {
    startService();
    const QDateTime start = QDateTime::currentDateTime();
    LiveSystemNotifier notifier = live(address, start);
    EXPECT_EQ(await(notifier.onIncoming({unreadItem(QStringLiteral("old"), start.addSecs(-11 * 60)),
                                         unreadItem(QStringLiteral("recent"), start.addSecs(-9 * 60))})),
              1);
    ASSERT_EQ(notifies().size(), 1);
    EXPECT_TRUE(notifies()[0].contains(QStringLiteral("\"Tin recent\"")));
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("old"), QStringLiteral("recent")}));

    await(db->setValue(systemNotificationsSwitchKey, QStringLiteral("false")));
    EXPECT_EQ(await(notifier.onIncoming(batch(0, 2))), 0);
    await(db->setValue(systemNotificationsSwitchKey, QStringLiteral("true")));
    EXPECT_EQ(await(notifier.onIncoming(batch(0, 2))), 0);  // not replayed once switched on
    EXPECT_EQ(notifies().size(), 1);
    EXPECT_EQ(shownIds().size(), 4);
}

TEST_F(LiveSystemNotifierTest, OverlappingPollsClaimEachIdOnceAndTheNewest200AreKept) {
    startService(QStringLiteral("body"));
    LiveSystemNotifier notifier = live(address);
    // Two polls under way at once, sharing two ids.
    QCoro::Task<int> first = notifier.onIncoming(batch(0, 3));
    QCoro::Task<int> second = notifier.onIncoming(batch(1, 3));
    EXPECT_EQ(await(std::move(first)) + await(std::move(second)), 4);
    EXPECT_EQ(notifies().size(), 4);

    await(claimUnshownNotificationIds(db, [] {
        QStringList ids;
        for (int i = 4; i < 250; ++i)
            ids.append(QStringLiteral("n%1").arg(i));
        return ids;
    }()));
    const QStringList kept = shownIds();
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), QStringLiteral("n50"));
    EXPECT_EQ(kept.last(), QStringLiteral("n249"));
    // Fallen out of the list: shown again when the service sends it again.
    EXPECT_EQ(await(notifier.onIncoming(batch(0, 1))), 1);
}

TEST_F(LiveSystemNotifierTest, CorruptStoredIdsCountAsNone) {
    for (const QString& stored : {QStringLiteral("not json"), QStringLiteral("{\"n0\":1}"), QStringLiteral("[1,\"n1\"]")}) {
        SCOPED_TRACE(stored.toStdString());
        await(db->setValue(shownSystemNotificationIdsKey, stored));
        const QStringList claimed = await(claimUnshownNotificationIds(db, {QStringLiteral("n0"), QStringLiteral("n1")}));
        EXPECT_EQ(claimed, stored.contains(QStringLiteral("n1")) && stored.startsWith(QLatin1Char('['))
                               ? QStringList{QStringLiteral("n0")}
                               : (QStringList{QStringLiteral("n0"), QStringLiteral("n1")}));
    }
}

TEST_F(LiveSystemNotifierTest, WithoutABusNothingShowsAndTheIdsAreStillClaimed) {
    LiveSystemNotifier notifier = live(QStringLiteral("unix:path=/nonexistent/kx-bus"));
    EXPECT_EQ(await(notifier.onIncoming(batch(0, 2))), 0);
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("n0"), QStringLiteral("n1")}));
    LiveSystemNotifier noService = live(address);  // a bus, no service on it
    EXPECT_EQ(await(noService.onIncoming(batch(2, 5))), 0);
    EXPECT_EQ(shownIds().size(), 7);
}

}  // namespace
