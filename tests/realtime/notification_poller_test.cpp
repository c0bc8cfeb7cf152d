// The notification poller against the stand-in service, on a clock the test moves: the
// "since" mark, what is published, merged polls, the rate limit, a mark the service no
// longer accepts, a store that fails, and stopping mid-poll.
#include "../account_data/account_service_fixture.h"
#include "core/notify/notification_poller.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "fake_tv_scheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using devservice::DevReply;
using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;
using std::chrono::milliseconds;
using std::chrono::seconds;

const QString kPoll = QStringLiteral("/notifications/poll");
const QString kPollPath = QStringLiteral("/api/v1/notifications/poll");
const QString kMark = QStringLiteral("2025-05-01T00:00:00.000Z");

class NotificationPollerTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        makePoller();
    }

    // A poller over a database of its own, with nothing seen yet.
    void makePoller() {
        if (poller)
            poller->dispose();
        unread.clear();
        incoming.clear();
        service->clearLog();
        service->clearScripts();
        tmp = std::make_unique<QTemporaryDir>();
        database = kx::AppDatabase::open(kx::DatabaseFolders{tmp->filePath(QStringLiteral("support")), QString()});
        scheduler = std::make_shared<kxtest::FakeTvScheduler>();
        poller = std::make_unique<kx::NotificationPoller>(client, database, scheduler);
        unreadListening = poller->unread().listen([this](const int& count) { unread.push_back(count); });
        incomingListening =
            poller->incoming().listen([this](const QList<kx::AppNotification>& items) { incoming.push_back(items); });
    }

    std::optional<QString> storedMark() { return await(database->getValue(kx::kvkeys::userNotifSince)); }
    void storeMark(const QString& mark) { await(database->setValue(kx::kvkeys::userNotifSince, mark)); }
    int polls() const { return int(sentTo(kPoll).size()); }
    // Waits until the poll in flight is over.
    bool settled() {
        return runUntil([&] { return !poller->polling(); }, 10000);
    }
    static DevReply pollAnswer(const QJsonObject& answer, int delayMs = 0) {
        DevReply reply = DevReply::json(answer);
        reply.delayMs = delayMs;
        return reply;
    }

    std::unique_ptr<QTemporaryDir> tmp;
    std::shared_ptr<kx::AppDatabase> database;
    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::unique_ptr<kx::NotificationPoller> poller;
    std::vector<int> unread;
    std::vector<QList<kx::AppNotification>> incoming;
    kx::Broadcast<int>::Subscription unreadListening;
    kx::Broadcast<QList<kx::AppNotification>>::Subscription incomingListening;
};

TEST_F(NotificationPollerTest, StartPollsWithoutAMarkThenEveryMinuteWithTheStoredOne) {
    poller->start();
    ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(lastTo(kPoll).query.isEmpty());
    const std::optional<QString> mark = storedMark();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(unread, std::vector<int>{4});  // the sample's unread ones
    ASSERT_EQ(incoming.size(), 1);
    EXPECT_FALSE(incoming.front().isEmpty());
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(60)));

    scheduler->advance(seconds(60));
    ASSERT_TRUE(runUntil([&] { return polls() == 2; }));
    EXPECT_EQ(lastTo(kPoll).queryValue(QStringLiteral("since")), *mark);
    ASSERT_TRUE(settled());
    EXPECT_EQ(unread, std::vector<int>{4});  // the same count again is not published
}

TEST_F(NotificationPollerTest, AnEmptyServerTimeKeepsTheMarkAndAnEmptyListIsNotPublished) {
    storeMark(kMark);
    service->script("GET", kPollPath,
                    pollAnswer({{QStringLiteral("serverTime"), QString()},
                                {QStringLiteral("unread"), 3},
                                {QStringLiteral("items"), QJsonArray()}}));
    await(poller->pollNow());
    await(poller->pollNow());
    EXPECT_EQ(polls(), 2);
    EXPECT_EQ(storedMark(), kMark);
    EXPECT_EQ(unread, std::vector<int>{3});
    EXPECT_TRUE(incoming.empty());
    // Idle: the polls asked for schedule nothing.
    EXPECT_EQ(scheduler->pending(), 0);
}

// The raw answer is read: a count that is not a number publishes nothing (a parsed
// answer would say 0).
TEST_F(NotificationPollerTest, ACountThatIsNotANumberPublishesNothing) {
    service->script("GET", kPollPath, pollAnswer({{QStringLiteral("unread"), QStringLiteral("3")}}));
    await(poller->pollNow());
    EXPECT_EQ(polls(), 1);
    EXPECT_TRUE(unread.empty());
}

TEST_F(NotificationPollerTest, PollsAskedForDuringASlowAnswerMergeIntoOneMore) {
    service->script("GET", kPollPath, pollAnswer({{QStringLiteral("unread"), 1}}, 400), 1);
    poller->start();
    ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
    for (int i = 0; i < 3; ++i)
        kxtest::await(poller->pollNow());
    ASSERT_TRUE(runUntil([&] { return polls() == 2; }));
    ASSERT_TRUE(settled());
    runFor(100);
    EXPECT_EQ(polls(), 2);
    EXPECT_EQ(unread, (std::vector<int>{1, 4}));
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(60)));
}

TEST_F(NotificationPollerTest, ARateLimitIsWaitedOut) {
    struct Case {
        const char* name;
        QJsonObject extra;
        seconds blocked;
    };
    for (const Case& c : {Case{"with a hint", {{QStringLiteral("retryAfterSec"), 120}}, seconds(120)},
                          Case{"without one", {}, seconds(60)}}) {
        SCOPED_TRACE(c.name);
        makePoller();
        service->script("GET", kPollPath,
                        DevReply::error(429, QStringLiteral("RATE_LIMITED"), QStringLiteral("Chậm lại."), c.extra), 1);
        poller->start();
        ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(scheduler->nextDelay(), milliseconds(c.blocked));

        // Asked for meanwhile: nothing sent, and the cycle waits for the time left.
        scheduler->advance(seconds(20));
        await(poller->pollNow());
        EXPECT_EQ(polls(), 1);
        EXPECT_EQ(scheduler->nextDelay(), milliseconds(c.blocked - seconds(20)));
        scheduler->advance(c.blocked - seconds(20));
        EXPECT_TRUE(runUntil([&] { return polls() == 2; }));
        ASSERT_TRUE(settled());
    }
}

TEST_F(NotificationPollerTest, AMarkTheServiceRejectsIsDroppedAndAskedOnceWithout) {
    for (int rejections : {1, 2}) {
        SCOPED_TRACE(rejections);
        makePoller();
        storeMark(kMark);
        service->script("GET", kPollPath,
                        DevReply::error(400, QStringLiteral("INVALID_SINCE"), QStringLiteral("Mốc sai.")), rejections);
        poller->start();
        ASSERT_TRUE(runUntil([&] { return polls() == 2; }));
        ASSERT_TRUE(settled());
        runFor(50);
        const QList<devservice::DevRequest> sent = sentTo(kPoll);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent[0].queryValue(QStringLiteral("since")), kMark);
        EXPECT_TRUE(sent[1].query.isEmpty());
        if (rejections == 1) {
            EXPECT_TRUE(storedMark().has_value());
            EXPECT_NE(storedMark(), kMark);
        } else {
            EXPECT_EQ(storedMark(), std::nullopt);
        }
        EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(60)));
    }
}

TEST_F(NotificationPollerTest, AStoreThatCannotBeReadEndsTheCycleUntilTheNextMinute) {
    await(database->opened());
    database->close();
    poller->start();
    ASSERT_TRUE(runUntil([&] { return scheduler->pending() == 1; }));
    EXPECT_EQ(polls(), 0);
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(60)));
    EXPECT_TRUE(poller->running());
}

TEST_F(NotificationPollerTest, StoppingMidPollStillPublishesButSchedulesNothing) {
    service->script("GET", kPollPath, pollAnswer({{QStringLiteral("unread"), 5}}, 300), 1);
    poller->start();
    ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
    poller->stop();
    ASSERT_TRUE(settled());
    EXPECT_EQ(unread, std::vector<int>{5});
    EXPECT_EQ(scheduler->pending(), 0);
}

TEST_F(NotificationPollerTest, ADisposedPollerPollsNoMore) {
    poller->dispose();
    EXPECT_TRUE(poller->unread().isClosed());
    EXPECT_TRUE(poller->incoming().isClosed());
    await(poller->pollNow());
    poller->start();
    runFor(100);
    EXPECT_EQ(polls(), 0);
}

}  // namespace
