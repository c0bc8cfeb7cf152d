// The centre's controller against the stand-in service: pages and their end, arrivals
// from the poller, marking read, and what a failure does to what is shown.
#include "../account_data/account_service_fixture.h"
#include "core/network/api_client.h"
#include "core/notify/notification_poller.h"
#include "data/db/app_database.h"
#include "fake_tv_scheduler.h"
#include "features/notifications/notifications_controller.h"
#include "notification_feed.h"
#include "platform/provider/provider_container.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace {

using devservice::DevReply;
using kx::centre::NotificationsController;
using kx::centre::NotificationsState;
using kx::centre::NotificationsStatus;
using kx::centre::notificationsControllerProvider;
using kxtest::await;

// Scripts use the full path, while the request checks go through sentTo and lastTo with the
// shorter "/notifications". Both mean the same endpoint, so a change of path touches the two.
const QString kListPath = QStringLiteral("/api/v1/notifications");

// Builds one notification as the service sends it, with an empty message. The same JSON goes
// through AppNotification::fromJson for the polled arrivals, so listed and polled items share one
// shape.
QJsonObject item(const QString& id, const QString& type, const QString& createdAt, bool read = false) {
    return QJsonObject{{"id", id}, {"type", type}, {"message", ""}, {"read", read}, {"createdAt", createdAt}};
}

// A page of `count` read episode notices "<prefix><n>", a minute apart.
DevReply pageOf(const QString& prefix, int count, int unread = 0, int limit = 20) {
    QJsonArray items;
    // A fixed start in UTC gives the same dates on every run, newest first: item 0 is at 12:00,
    // item 1 at 11:59, item 19 at 11:41.
    const QDateTime start(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC);
    for (int i = 0; i < count; ++i)
        items.append(item(prefix + QString::number(i), "movie_updated",
                          start.addSecs(-60 * i).toString(Qt::ISODateWithMs), true));
    // `unread` comes from the caller and is not counted from the items, which are all read. A page
    // of 20 read items may claim 3 unread, which tells the service's count from one worked out
    // from the list.
    return DevReply::json(QJsonObject{{"items", items}, {"unread", unread}, {"limit", limit}});
}

// Runs the controller in a container whose two poller streams are replaced by the feed and whose
// API client is the fixture's. Requests reach the scripted service, and an arrival comes when the
// test adds it.
class NotificationsControllerTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        std::vector<kx::Override> overrides = kxtest::NotificationFeed::overrides(feed);
        overrides.push_back(kx::apiClientProvider.overrideWithValue(client));
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
        // The counts in gets() and posts() start from nothing, whatever the set-up has sent.
        service->clearLog();
    }
    // The subscription goes before the container it listens to, and both go before the base's own
    // tear-down, since the container was given the base's client.
    void TearDown() override {
        watching.reset();
        container.reset();
        AccountServiceTest::TearDown();
    }

    // Opens the centre and waits for the first load to end.
    void open() {
        watching = std::make_unique<kx::ProviderSubscription>(
            container->listen(notificationsControllerProvider, [this](const NotificationsState&) { ++published; }));
        // Ends on ready as well as on error, so a test of a failing first load opens the same way
        // and checks the status itself.
        ASSERT_TRUE(kxtest::runUntil([&] { return state().status != NotificationsStatus::loading; }));
    }
    // Returned by value: a state kept in a variable stays as it was while the controller moves on,
    // which the before-and-after comparisons need.
    NotificationsState state() { return container->read(notificationsControllerProvider); }
    NotificationsController& controller() { return container->notifier(notificationsControllerProvider); }
    QStringList ids() {
        QStringList out;
        for (const kx::AppNotification& n : state().items)
            out.append(n.id);
        return out;
    }
    // Whatever went to the path and was not a GET, which here means the mark-read requests. The
    // log runs on through a test, so compare with an earlier count.
    qsizetype posts() { return sentTo(QStringLiteral("/notifications")).size() - gets(); }
    qsizetype gets() {
        qsizetype count = 0;
        for (const auto& r : sentTo(QStringLiteral("/notifications")))
            count += r.method == "GET";
        return count;
    }

    // Shared with the override closures, which fill in the two sinks when the providers are built.
    // Until then both are empty, so check them before adding a value.
    std::shared_ptr<kxtest::NotificationFeed> feed = std::make_shared<kxtest::NotificationFeed>();
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::ProviderSubscription> watching;
    int published = 0;
};

TEST_F(NotificationsControllerTest, AFullPageHasMoreAnEmptyNextPageEndsAndDuplicatesStillAdvance) {
    // 20 items against a limit of 20 make a full page, so more may follow. The count of 3 can come
    // from nowhere but the reply, as the items are all read.
    service->script("GET", kListPath, pageOf("a", 20, 3));
    open();
    EXPECT_EQ(state().status, NotificationsStatus::ready);
    EXPECT_EQ(state().items.size(), 20);
    EXPECT_EQ(state().unread, 3);
    EXPECT_TRUE(state().hasMore);

    // Page 2 repeats page 1's items: nothing is added, but the next ask is page 3.
    service->clearScripts();
    service->script("GET", kListPath, pageOf("a", 20, 2));
    await(controller().loadMore());
    EXPECT_EQ(state().items.size(), 20);
    // The page number follows the replies and not the length of the list. Worked out from the 20
    // items listed, the next ask would be page 2 again, without end.
    EXPECT_EQ(state().page, 2);
    EXPECT_EQ(state().unread, 2);
    EXPECT_TRUE(state().hasMore);
    EXPECT_EQ(sentTo(QStringLiteral("/notifications")).last().queryValue("page"), "2");

    service->clearScripts();
    service->script("GET", kListPath, pageOf("c", 0));
    await(controller().loadMore());
    EXPECT_EQ(sentTo(QStringLiteral("/notifications")).last().queryValue("page"), "3");
    EXPECT_FALSE(state().hasMore);
    EXPECT_FALSE(state().loadingMore);
    // Counted beforehand to show that loadMore, once hasMore is false, finishes without a request.
    const qsizetype asked = gets();
    await(controller().loadMore());
    EXPECT_EQ(gets(), asked) << "nothing more to ask for";
}

TEST_F(NotificationsControllerTest, AFailedNextPageIsAskedAgainAndAFailedRefreshKeepsTheItems) {
    service->script("GET", kListPath, pageOf("a", 20, 1));
    open();
    service->clearScripts();
    // The last argument limits the error to one answer, so the page scripted after it serves the
    // second attempt.
    service->script("GET", kListPath, DevReply::error(500, "X", "x"), 1);
    await(controller().loadMore());
    EXPECT_FALSE(state().loadingMore);
    // The page number moves on success. Had the failure moved it to 2, the next ask would be page
    // 3 and the five "b" items would be skipped.
    EXPECT_EQ(state().page, 1);
    service->script("GET", kListPath, pageOf("b", 5, 1));
    await(controller().loadMore());
    EXPECT_EQ(sentTo(QStringLiteral("/notifications")).last().queryValue("page"), "2");
    // 20 + 5 = 25 items, and a page of 5 is below the limit of 20, which ends the paging.
    EXPECT_EQ(state().items.size(), 25);
    EXPECT_FALSE(state().hasMore);

    service->clearScripts();
    service->script("GET", kListPath, DevReply::error(500, "X", "x"));
    // The whole state is compared, so a failed refresh may not touch the status, the error, the
    // page or the count either.
    const NotificationsState before = state();
    await(controller().refresh());
    EXPECT_EQ(state(), before);
}

// With nothing loaded there are no items to keep, so the status becomes error, and the code and
// message arrive as the service sent them.
TEST_F(NotificationsControllerTest, AFirstLoadThatFailsIsAnErrorWithTheServiceMessageOrTheFallback) {
    service->script("GET", kListPath, DevReply::error(404, "NOT_FOUND", "Không thấy."));
    open();
    EXPECT_EQ(state().status, NotificationsStatus::error);
    ASSERT_TRUE(state().error.has_value());
    EXPECT_EQ(state().error->code(), "NOT_FOUND");
    EXPECT_EQ(state().error->message(), "Không thấy.");
}

TEST_F(NotificationsControllerTest, PolledItemsMergeOnlyWhenNewAndALoadingReplayIsIgnored) {
    service->script("GET", kListPath, pageOf("a", 3, 0));
    open();
    ASSERT_TRUE(feed->incoming && feed->unread);
    const int before = published;

    // Already listed: nothing changes, nothing is published.
    kx::AppNotification listed = state().items[1];
    feed->incoming->add({listed});
    // A short fixed run: something that must not happen gives no condition to wait for.
    kxtest::runFor(20);
    EXPECT_EQ(published, before);

    // Dated January, before the May items, yet expected first: the VIP notice goes above the
    // episode notices whatever its date.
    kx::AppNotification vip = kx::AppNotification::fromJson(item("vip1", "vip_expired", "2025-01-01T00:00:00.000Z"));
    feed->incoming->add({vip});
    kxtest::runFor(20);
    EXPECT_EQ(ids(), QStringList({"vip1", "a0", "a1", "a2"}));
    EXPECT_EQ(state().unread, 0) << "the poller's count stream sets it";
    feed->unread->add(5);
    kxtest::runFor(20);
    EXPECT_EQ(state().unread, 5);

    // A rebuilt stream repeats its last list (and count) while loading: ignored.
    const NotificationsState merged = state();
    kx::AppNotification later = kx::AppNotification::fromJson(item("late", "movie_updated", "2025-06-01T00:00:00.000Z"));
    feed->incoming->add({later});
    kxtest::runFor(20);
    // Three from the page, the VIP notice and this one make 5.
    ASSERT_EQ(state().items.size(), 5);
    const NotificationsState withLater = state();
    container->invalidate(kx::incomingNotificationsProvider);
    container->invalidate(kx::unreadNotificationsProvider);
    // Reading after invalidating makes sure both streams are rebuilt before the check. The rebuild
    // also hands the feed new sinks.
    container->read(kx::incomingNotificationsProvider);
    container->read(kx::unreadNotificationsProvider);
    kxtest::runFor(20);
    EXPECT_EQ(state(), withLater);
}

TEST_F(NotificationsControllerTest, MarkingReadIsLocalFirstAndMarkingAllSendsOnce) {
    QJsonArray items{item("u1", "movie_updated", "2025-05-01T10:00:00.000Z"),
                     item("u2", "movie_updated", "2025-05-01T09:00:00.000Z")};
    // Two unread items beside a count of 0: taking one off must not give -1.
    service->script("GET", kListPath, DevReply::json(QJsonObject{{"items", items}, {"unread", 0}, {"limit", 20}}));
    open();

    // Unread on screen, but the count says 0: it stays 0.
    service->script("POST", kListPath, DevReply::error(500, "X", "x"), 1);
    // The POST fails, yet u1 stays read: the mark is made locally and is not taken back.
    await(controller().markRead("u1"));
    EXPECT_TRUE(state().items[0].read);
    EXPECT_EQ(state().unread, 0);
    EXPECT_EQ(lastTo(QStringLiteral("/notifications")).jsonBody(), (QJsonObject{{"ids", QJsonArray{"u1"}}}));
    // Read already, or unknown: nothing is sent.
    const qsizetype sent = posts();
    await(controller().markRead("u1"));
    await(controller().markRead("nope"));
    EXPECT_EQ(posts(), sent);

    // Brings the count up to 1 through the poller's stream, so its return to 0 below is the work
    // of marking all.
    feed->unread->add(1);
    kxtest::runFor(20);
    // Both calls start before either is awaited, so the second meets the first still running. It
    // reports the same success without a request of its own.
    QCoro::Task<bool> first = controller().markAllRead();
    QCoro::Task<bool> second = controller().markAllRead();
    EXPECT_TRUE(await(std::move(second)));
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_EQ(posts(), sent + 1);
    // An empty object marks everything, where a list of ids marks those named.
    EXPECT_EQ(lastTo(QStringLiteral("/notifications")).body, "{}");
    EXPECT_EQ(state().unread, 0);
    EXPECT_TRUE(state().items[1].read);
    EXPECT_FALSE(state().markingAll);

    service->script("POST", kListPath, DevReply::error(500, "X", "x"), 1);
    EXPECT_FALSE(await(controller().markAllRead()));
    EXPECT_FALSE(state().markingAll);
}

// The bell's count comes from the poller, whose clock never moves here: only the user's
// own marking can change it before the next minute's poll.
class NotificationsBellTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        database = kx::AppDatabase::open(kx::DatabaseFolders{dir.filePath(QStringLiteral("support")), QString()});
        poller = std::make_shared<kx::NotificationPoller>(client, database, std::make_shared<kxtest::FakeTvScheduler>());
        // The feed is not used here: the providers get a real poller, so a mark has to travel from
        // the controller through the poller to the bell.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client),
            kx::notificationPollerProvider.overrideWithValue(poller),
        });
        // -1 means no count yet and stays apart from a true 0, which the test waits for at its
        // end.
        bell = std::make_unique<kx::ProviderSubscription>(container->listen(
            kx::unreadNotificationsProvider, [this](const kx::AsyncValue<int>& value) { count = value.valueOr(-1); }));
        centre = std::make_unique<kx::ProviderSubscription>(
            container->listen(notificationsControllerProvider, [](const NotificationsState&) {}));
        // Both listeners are in place before the poller starts, so its first count reaches them.
        poller->start();
        ASSERT_TRUE(kxtest::runUntil([&] {
            return count > 0 && container->read(notificationsControllerProvider).status == NotificationsStatus::ready;
        }));
    }
    // Listeners first, then the container, then the poller they were fed by, and the base with its
    // client last.
    void TearDown() override {
        centre.reset();
        bell.reset();
        container.reset();
        poller->dispose();
        AccountServiceTest::TearDown();
    }
    NotificationsController& controller() { return container->notifier(notificationsControllerProvider); }
    // The first unread item in the list's order, or an empty string when there is none, which the
    // test rules out before marking.
    QString firstUnread() {
        for (const kx::AppNotification& item : container->read(notificationsControllerProvider).items) {
            if (!item.read)
                return item.id;
        }
        return {};
    }

    QTemporaryDir dir;
    std::shared_ptr<kx::AppDatabase> database;
    std::shared_ptr<kx::NotificationPoller> poller;
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::ProviderSubscription> bell;
    std::unique_ptr<kx::ProviderSubscription> centre;
    int count = -1;
};

TEST_F(NotificationsBellTest, TheBellFollowsMarkingOneAndMarkingAllAtOnce) {
    const int before = count;
    const QString one = firstUnread();
    ASSERT_FALSE(one.isEmpty());
    await(controller().markRead(one));
    EXPECT_TRUE(kxtest::runUntil([&] { return count == before - 1; })) << "the bell reads " << count;

    ASSERT_TRUE(await(controller().markAllRead()));
    EXPECT_TRUE(kxtest::runUntil([&] { return count == 0; })) << "the bell reads " << count;
}

}  // namespace
