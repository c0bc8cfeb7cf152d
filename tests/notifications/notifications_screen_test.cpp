// The notification centre through the router on phone, desktop and TV against the
// stand-in service: paging, opening a notification, mark-all, the body's states, the
// preferences dialog, the TV focus, and the system permission asked once (not on TV).
#include "../account_data/account_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/network/api_client.h"
#include "core/notify/system_notification_permission.h"
#include "data/db/app_database.h"
#include "device_scope.h"
#include "features/notifications/notification_list_model.h"
#include "input_events.h"
#include "notification_feed.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QAccessible>
#include <QJsonArray>
#include <QQuickItem>
#include <QTemporaryDir>

namespace {

using devservice::DevReply;
using kxtest::await;

// GET asks for a page and POST marks as read, so the tests split the log of this path by method.
const QString kCentrePath = QStringLiteral("/api/v1/notifications");
// GET loads the preferences, and PATCH saves a change by sending the changed key alone.
const QString kPrefsPath = QStringLiteral("/api/v1/me/notification-prefs");

// Counts the permission requests; nothing is shown.
class CountingNotifier : public kx::SystemNotifierPlatform {
public:
    QCoro::Task<> init(TapHandler) override { co_return; }
    // Grants at once and counts. The tests judge the one-time question by this number: 1 after the
    // first opening on the phone, still 1 after the second, 0 on TV.
    QCoro::Task<bool> requestPermission() override {
        ++requests;
        co_return true;
    }
    QCoro::Task<> showItem(QString, QString) override { co_return; }
    QCoro::Task<> showUnread(int) override { co_return; }
    // No payload means the app was not started by a tap on a system notification.
    QCoro::Task<std::optional<QString>> launchPayload() override { co_return std::nullopt; }
    int requests = 0;
};

// Dates are counted back from now, so an item's age is the same whenever the test runs. A larger
// `minutesAgo` is an older item.
QJsonObject centreItem(const QString& id, const QString& type, bool read, int minutesAgo = 5) {
    return QJsonObject{{"id", id},
                       {"type", type},
                       {"message", ""},
                       {"read", read},
                       {"createdAt", QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs)}};
}

// Holds a reply back for `ms`, which leaves time to look at the state in between: page 2 still
// loading, or a switch already off before its save fails.
DevReply later(DevReply reply, int ms) {
    reply.delayMs = ms;
    return reply;
}

// The limit is always 20, so a shorter page is the last one. `unread` is not worked out from the
// items: pass the number that matches them.
DevReply centrePage(const QJsonArray& items, int unread) {
    return DevReply::json(QJsonObject{{"items", items}, {"unread", unread}, {"limit", 20}});
}

// The phone and desktop layouts at their usual window sizes.
struct LayoutCase {
    kx::DeviceKind kind;
    QSize size;
    // Names the layout in a failure's trace and in the file names of the pictures.
    const char* name;
};
// Tests loop over the two and reset the fixture and the scope before opening the next layout.
const LayoutCase phoneAndDesktop[] = {{kx::DeviceKind::phone, QSize(390, 844), "phone"},
                                      {kx::DeviceKind::desktop, QSize(1280, 800), "desktop"}};

class NotificationsScreenTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        // The database belongs to the test and not to the scope, so it lasts through a reset of
        // both fixture and scope. The note that the permission was asked is therefore still there
        // when the centre opens again.
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        service->clearLog();
    }
    // The view goes first, as its items use the scope's container. The database closes once
    // neither is left to read it, and the base ends last.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        db->close();
        AccountServiceTest::TearDown();
    }

    // May be called again in one test after fixture and scope are reset, in that order. Script the
    // first page before the call, as entering the route starts the load.
    void open(kx::DeviceKind kind, QSize size) {
        kx::applyAppFont();
        std::vector<kx::Override> overrides = kxtest::NotificationFeed::overrides(feed);
        overrides.push_back(kx::apiClientProvider.overrideWithValue(client));
        overrides.push_back(kx::appDatabaseProvider.overrideWithValue(db));
        overrides.push_back(routertest::sessionStartingAs(routertest::signedInUser()));
        // Passed as a pointer to the interface, while the test keeps its own pointer to read
        // `requests`. The same notifier serves a second opening, so its count runs on.
        overrides.push_back(kx::systemNotifierPlatformProvider.overrideWithValue(
            std::shared_ptr<kx::SystemNotifierPlatform>(notifier)));
        scope = std::make_unique<kxtest::DeviceScope>(kind, false, std::move(overrides));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "NotificationsAppFrame.qml"))) << fixture->errors().toStdString();
        router().go("/thong-bao");
        // The screen is built after the route changes, and state() is null until then.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
        // The TV tests are driven by keys and focus, so the window is made active before they
        // start. A phone or desktop test that needs this does it itself.
        if (kind == kx::DeviceKind::tv)
            ASSERT_TRUE(kxtest::activate(fixture->view()));
    }

    // The router belongs to the scope's container, so the reference ends with scope.reset().
    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Looked up anew at each call, since a reopened centre has a new state object. Null while the
    // screen is not there, which code that waits must allow for.
    QObject* state() const {
        QQuickItem* screen = fixture->find("notifications-screen");
        return screen ? screen->property("centreState").value<QObject*>() : nullptr;
    }
    // Needs the screen to be there: state() is used without a check.
    kx::NotificationListModel* model() const { return state()->property("items").value<kx::NotificationListModel*>(); }
    // `bodyView` names what the body shows, such as "list", "empty" or "error". The null check
    // lets the wait begin before the screen exists.
    bool waitForBody(const QString& body) {
        return kxtest::runUntil([&] { return state() && state()->property("bodyView").toString() == body; }, 10000);
    }
    // The visible item of that name.
    QQuickItem* shown(const QString& name) const { return kxtest::visibleInWindow(fixture->view(), name); }
    // An empty string when nothing has the focus, so it can also go straight into a failure
    // message.
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(int key) { kxtest::pressKey(&fixture->view(), key); }
    // Keeps the order of the log: [0] is the first such request since the last clearLog(), [1] the
    // one after it.
    QList<devservice::DevRequest> requests(const QByteArray& method, const QString& path) const {
        QList<devservice::DevRequest> out;
        for (const devservice::DevRequest& r : service->requestsTo(path))
            if (r.method == method)
                out.append(r);
        return out;
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    // The preferences panel's state once it shows.
    QObject* prefs(const char* panel) {
        QQuickItem* item = nullptr;
        // The assignment inside the condition keeps the item the last look found. When the panel
        // does not show in time it is null, and so is the result.
        kxtest::runUntil([&] { return (item = shown(QString::fromLatin1(panel))) != nullptr; }, 5000);
        return item ? item->property("prefsState").value<QObject*>() : nullptr;
    }
    // The preferences panel's state once its preferences have loaded; none otherwise.
    QObject* loadedPrefs() {
        // Knows the phone and desktop panel; the TV test calls prefs() with the TV panel's name.
        // The view is settled before returning, so that a click finds the dialog laid out.
        QObject* panel = prefs("notification-prefs-panel");
        if (!panel || !kxtest::runUntil([&] { return panel->property("status").toString() == "loaded"; }))
            return nullptr;
        fixture->settle();
        return panel;
    }

    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> db;
    std::shared_ptr<CountingNotifier> notifier = std::make_shared<CountingNotifier>();
    std::shared_ptr<kxtest::NotificationFeed> feed = std::make_shared<kxtest::NotificationFeed>();
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(NotificationsScreenTest, PhoneLoadsThePagesOnceNearTheEndAndAsksThePermissionOnce) {
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // Nothing is scripted yet, so the service answers with its own data: a full page of 20, of
    // which 4 count as unread.
    EXPECT_EQ(model()->rowCount(), 20);
    EXPECT_EQ(state()->property("unread").toInt(), 4);
    EXPECT_TRUE(shown("kx-top-bar"));
    EXPECT_TRUE(shown("notifications-mark-all")->isEnabled());
    ASSERT_TRUE(kxtest::runUntil([&] { return notifier->requests == 1; }));
    // The note the second opening goes by: with it stored, the question is not put again.
    EXPECT_EQ(await(db->getValue(kx::systemNotificationPermissionAskedKey)), QStringLiteral("1"));
    fixture->grab("notifications_phone.png");

    // However long it scrolls near the end, page 2 is asked for once.
    auto* scroll = qobject_cast<QQuickItem*>(fixture->find("notifications-scroll"));
    ASSERT_NE(scroll, nullptr);
    // The delay keeps page 2 on its way while the list goes on moving, which is when a second ask
    // could slip out.
    service->script("GET", kCentrePath, later(DevReply::json(QJsonObject{{"items", QJsonArray{}}, {"unread", 4}, {"limit", 20}}), 300), 1);
    // The greatest scroll offset: content 2000 high in a view of 700 ends at 1300.
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    // `step % 5` moves the offset between end - 250 and end - 246, so each of the 30 steps is a
    // real change and the list reports a scroll.
    for (int step = 0; step < 30; ++step)
        scroll->setProperty("contentY", end - 250 + step % 5);
    // Seen on first and off afterwards: a wait for "off" alone would pass before the load had
    // begun.
    EXPECT_TRUE(kxtest::runUntil([&] { return state()->property("loadingMore").toBool(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("loadingMore").toBool(); }));
    // Ten more moves at the very end, now that the empty page has come, to show that page 3 is not
    // asked for.
    for (int step = 0; step < 10; ++step)
        scroll->setProperty("contentY", end - step);
    kxtest::runFor(100);
    const auto pages = requests("GET", kCentrePath);
    ASSERT_EQ(pages.size(), 2) << "an empty page 2 ends the paging";
    EXPECT_EQ(pages[1].queryValue("page"), "2");

    // Opening the centre again does not ask again.
    fixture.reset();
    scope.reset();
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitForBody("list"));
    // A second question would come a little after the list, so it is given time to appear before
    // the count is checked.
    kxtest::runFor(200);
    EXPECT_EQ(notifier->requests, 1);
}

TEST_F(NotificationsScreenTest, DesktopTapOpensTheEncodedRouteAndMarksTheOneRead) {
    QJsonObject reply = centreItem("r1", "comment_reply", false, 1);
    // The space in the alias has to become %20 in the route. The comment's parent p1 goes into
    // `luong` and its own id c9 into `bl`, which gives the location checked below.
    reply.insert("movie", QJsonObject{{"id", "m1"}, {"alias", "a b"}, {"title", "Phim A B"}});
    reply.insert("comment", QJsonObject{{"id", "c9"}, {"parentId", "p1"}});
    service->script("GET", kCentrePath,
                    centrePage({reply, centreItem("e1", "movie_updated", false, 2), centreItem("e2", "movie_updated", true, 90)}, 2));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    EXPECT_TRUE(shown("notifications-home"));
    EXPECT_EQ(kxtest::accessibleName(shown("notifications-home")), "Về trang chủ");
    // The page keeps to at most 760 of the window's 1280.
    EXPECT_LE(fixture->find("notifications-page")->width(), 760);
    // The unread mark opens the spoken name. Its ten characters, with the dot and the space, are
    // compared alone, so the wording after them is free to change.
    EXPECT_EQ(kxtest::accessibleName(shown("notification-tile-r1")).left(10), "Chưa đọc. ");
    fixture->grab("notifications_desktop.png");

    // A new episode without a title only becomes read.
    kxtest::clickItem(&fixture->view(), shown("notification-tile-e1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("POST", kCentrePath).size() == 1; }));
    EXPECT_EQ(requests("POST", kCentrePath)[0].jsonBody(), (QJsonObject{{"ids", QJsonArray{"e1"}}}));
    EXPECT_EQ(router().location(), "/thong-bao");
    // The page came with 2 unread, and marking e1 takes one off.
    EXPECT_EQ(state()->property("unread").toInt(), 1);

    kxtest::clickItem(&fixture->view(), shown("notification-tile-r1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() != "/thong-bao"; }));
    EXPECT_EQ(router().location(), "/phim/a%20b/binh-luan?luong=p1&bl=c9");
    // Opening the notification also marks it read. The request is waited for apart from the route,
    // as the two need not finish together.
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("POST", kCentrePath).size() == 2; }));
    EXPECT_EQ(requests("POST", kCentrePath)[1].jsonBody(), (QJsonObject{{"ids", QJsonArray{"r1"}}}));
    // Going back lands on the centre, so the opened page was put on top of it and did not replace
    // it.
    router().pop();
    EXPECT_EQ(router().location(), "/thong-bao");
}

// Tab walks the tiles and the preferences link of a list taller than the window: each
// one it lands on is scrolled into the list's shown part, ring and all, never left below.
TEST_F(NotificationsScreenTest, DesktopTabKeepsEachFocusedTileAndTheLinkInView) {
    QJsonArray items;
    for (int i = 0; i < 14; ++i)
        items.append(centreItem(QStringLiteral("n%1").arg(i), "movie_updated", i % 2 == 0, i + 1));
    // The odd ones, n1 to n13, are unread, which makes 7.
    service->script("GET", kCentrePath, centrePage(items, 7));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    QQuickItem* list = shown("notifications-scroll");
    QQuickItem* first = shown("notification-tile-n0");
    ASSERT_TRUE(list && first);
    // Given as if by Tab, so the item takes it as focus from the keyboard.
    first->forceActiveFocus(Qt::TabFocusReason);
    QStringList landed;
    // Puts the item's box in the list's own coordinates, where 0 is the top of the shown part and
    // height() its bottom, however far it has scrolled. Half a pixel either way allows for
    // rounding.
    const auto expectInView = [&](QQuickItem* item) {
        const QRectF box = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(box.top(), -0.5) << item->objectName().toStdString();
        EXPECT_LE(box.bottom(), list->height() + 0.5) << item->objectName().toStdString();
    };
    // From n0 it takes 13 presses to reach n13. The bound of 16 leaves a little room and still
    // ends the loop if the focus never gets there.
    for (int step = 0; step < 16 && !landed.contains("notification-tile-n13"); ++step) {
        press(Qt::Key_Tab);
        fixture->settle();
        QQuickItem* item = fixture->view().activeFocusItem();
        ASSERT_NE(item, nullptr);
        // Leaving the tiles early ends the walk, and the check after the loop then reports how far
        // it came.
        if (!item->objectName().startsWith("notification-tile-"))
            break;
        landed << item->objectName();
        expectInView(item);
    }
    EXPECT_TRUE(landed.contains("notification-tile-n13")) << landed.join(' ').toStdString();

    // The link at the end, reached from the top of the list.
    list->setProperty("contentY", list->property("originY"));
    fixture->settle();
    // Looked up with find() and not shown(), as the list is back at its top and the link may lie
    // below the shown part.
    QQuickItem* link = fixture->find("notifications-prefs-link");
    ASSERT_NE(link, nullptr);
    // Shift alone moves no focus; it makes the keyboard the last input before the focus is set by
    // hand.
    press(Qt::Key_Shift);
    link->forceActiveFocus(Qt::TabFocusReason);
    fixture->settle();
    expectInView(link);
}

// Tab goes down the page in reading order: from mark-all through every notification in
// the list's order to the preferences link at the end, wherever the list had scrolled.
TEST_F(NotificationsScreenTest, DesktopTabGoesThroughTheNotificationsInOrderThenTheLink) {
    QJsonArray items;
    QStringList expected;
    for (int i = 0; i < 14; ++i) {
        // Builds the page and the expected walk side by side, so the expected order is the order
        // of the list itself.
        items.append(centreItem(QStringLiteral("n%1").arg(i), "movie_updated", false, i + 1));
        expected << QStringLiteral("notification-tile-n%1").arg(i);
    }
    expected << "notifications-prefs-link";
    service->script("GET", kCentrePath, centrePage(items, 14));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // Scrolled to the end and back first, as a reader's wheel leaves a list.
    QQuickItem* list = shown("notifications-scroll");
    ASSERT_NE(list, nullptr);
    // A list view makes and drops its items as it scrolls, so after this trip the order in which
    // the tiles were made need not be the order shown. Tab has to follow the list all the same.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    fixture->settle();
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    fixture->settle();
    ASSERT_TRUE(shown("notifications-mark-all"));
    shown("notifications-mark-all")->forceActiveFocus(Qt::TabFocusReason);
    QStringList landed;
    // 15 presses: 14 tiles and the link. Mark-all is where the walk starts, so it is not among the
    // names expected.
    for (int step = 0; step < expected.size(); ++step) {
        press(Qt::Key_Tab);
        fixture->settle();
        landed << focusName();
    }
    // Comparing the whole walk also catches a tile that is skipped, visited twice or out of order.
    EXPECT_EQ(landed, expected);
}

TEST_F(NotificationsScreenTest, MarkAllIsOffWithNothingUnreadAndItsFailureShowsTheSnack) {
    // Answers once. The refresh further down gets the page with an unread item, so the button is
    // seen to turn on without reopening the centre.
    service->script("GET", kCentrePath, centrePage({centreItem("e1", "movie_updated", true)}, 0), 1);
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    EXPECT_FALSE(state()->property("markAllEnabled").toBool());
    EXPECT_FALSE(shown("notifications-mark-all")->isEnabled());

    service->script("GET", kCentrePath, centrePage({centreItem("e1", "movie_updated", false)}, 1));
    // The state is held as a plain QObject, so its methods are called by name.
    QMetaObject::invokeMethod(state(), "refresh");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("markAllEnabled").toBool(); }));
    service->script("POST", kCentrePath, DevReply::error(500, "X", "x"));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), shown("notifications-mark-all"));
    ASSERT_TRUE(kxtest::runUntil([&] { return snacks()->showing(); }));
    EXPECT_EQ(snacks()->text(), "Không đánh dấu được. Thử lại sau.");
    EXPECT_EQ(requests("POST", kCentrePath)[0].body, "{}");
    // After the failure there is still something to mark, so the button stays on for another try.
    EXPECT_TRUE(state()->property("markAllEnabled").toBool());
}

// Mark-all turns itself off: from the keyboard the focus goes on to the first
// notification shown (read now), never to nothing, and the outcome is told as an alert.
TEST_F(NotificationsScreenTest, MarkAllFromTheKeyboardKeepsTheFocusOnANotificationAndTellsTheOutcome) {
    for (const LayoutCase& c : phoneAndDesktop) {
        SCOPED_TRACE(c.name);
        // View before scope, as in TearDown. On the first pass both are empty and the resets do
        // nothing. The scripts are cleared so that the phone's round does not answer for the
        // desktop's.
        fixture.reset();
        scope.reset();
        service->clearScripts();
        service->script("GET", kCentrePath,
                        centrePage({centreItem("u1", "movie_updated", false, 1), centreItem("u2", "movie_updated", false, 2)}, 2));
        open(c.kind, c.size);
        // Keys are pressed here on phone and desktop, and open() makes the window active for TV
        // alone.
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("markAllEnabled").toBool(); }));
        fixture->settle();
        QQuickItem* markAll = shown("notifications-mark-all");
        ASSERT_NE(markAll, nullptr);
        markAll->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(markAll->hasActiveFocus());
        // Walks the accessibility tree anew at each call and gathers the names of the alerts a
        // screen reader would find at that moment.
        const auto told = [&] {
            QStringList alerts;
            for (QAccessibleInterface* node : kxtest::readableWithRole(
                     QAccessible::queryAccessibleInterface(&fixture->view()), QAccessible::AlertMessage))
                alerts << node->text(QAccessible::Name);
            return alerts;
        };
        // Checked before the key as well, so the alert found afterwards must come from this press.
        EXPECT_FALSE(told().contains("Đã đánh dấu tất cả thông báo là đã đọc"));

        press(Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("unread").toInt() == 0; }));
        fixture->settle();
        // The button that had the focus is off now, so the focus has to be somewhere else.
        EXPECT_FALSE(markAll->isEnabled());
        QQuickItem* focused = fixture->view().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        // u1 is a minute newer than u2 and so stands first in the list.
        EXPECT_EQ(focused->objectName(), "notification-tile-u1");
        EXPECT_TRUE(focused->isVisible());
        EXPECT_FALSE(kxtest::accessibleName(focused).startsWith("Chưa đọc")) << "the tile reads as read now";
        EXPECT_TRUE(told().contains("Đã đánh dấu tất cả thông báo là đã đọc")) << told().join(" | ").toStdString();
    }
}

// One opened screen goes through three bodies by refreshing: offline, another error, then empty.
// The replies are good for one answer each, so a refresh always gets the one scripted just before
// it.
TEST_F(NotificationsScreenTest, ErrorsAndTheEmptyCentreOnPhoneAndDesktop) {
    for (const LayoutCase& c : phoneAndDesktop) {
        SCOPED_TRACE(c.name);
        fixture.reset();
        scope.reset();
        service->clearScripts();
        service->script("GET", kCentrePath, DevReply::error(504, "TIMEOUT", "Hết thời gian chờ."), 1);
        open(c.kind, c.size);
        ASSERT_TRUE(waitForBody("error"));
        fixture->settle();
        // A timeout from the service is shown as having no network. The 404 further down is a real
        // answer, so it gets the general title and the service's own message.
        EXPECT_EQ(state()->property("errorTitle").toString(), "Không có kết nối mạng");
        EXPECT_TRUE(state()->property("errorOffline").toBool());
        fixture->grab(QStringLiteral("notifications_%1_error.png").arg(c.name));

        service->script("GET", kCentrePath, DevReply::error(404, "NOT_FOUND", "Không tìm thấy."), 1);
        QMetaObject::invokeMethod(state(), "refresh");
        // Waits for the message and not for the body, which is "error" before and after this
        // refresh.
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("errorMessage").toString() == "Không tìm thấy."; }));
        EXPECT_EQ(state()->property("errorTitle").toString(), "Không tải được thông báo");
        EXPECT_FALSE(state()->property("errorOffline").toBool());

        service->script("GET", kCentrePath, centrePage({}, 0), 1);
        QMetaObject::invokeMethod(state(), "refresh");
        ASSERT_TRUE(waitForBody("empty"));
        fixture->settle();
        QQuickItem* empty = shown("notifications-empty");
        QQuickItem* link = shown("notifications-prefs-link");
        ASSERT_TRUE(empty && link);
        // The top of the link lies no higher than the bottom of the empty notice, give or take a
        // pixel.
        EXPECT_GT(link->mapToScene({0, 0}).y(), empty->mapToScene({0, empty->height()}).y() - 1);
        fixture->grab(QStringLiteral("notifications_%1_empty.png").arg(c.name));
    }
}

TEST_F(NotificationsScreenTest, AScheduleSwitchThatFailsToSaveTurnsBackOnAndSaysSo) {
    service->script("GET", kPrefsPath,
                    DevReply::json(QJsonObject{{"prefs", QJsonObject{{"newEpisode", true}, {"reply", true}, {"vip", true}, {"schedule", true}}}}));
    // The 200 ms before the failure leave time to see the switch off, before it turns back on.
    service->script("PATCH", kPrefsPath, later(DevReply::error(500, "X", "x"), 200));
    service->script("GET", kCentrePath, centrePage({centreItem("e1", "movie_updated", false)}, 1));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), shown("notifications-prefs-link"));
    QObject* panel = loadedPrefs();
    ASSERT_NE(panel, nullptr);
    QQuickItem* dialog = shown("notification-prefs-dialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog keeps to at most 420, however wide the window is.
    EXPECT_LE(dialog->width(), 420);
    const auto scheduleOn = [&] {
        // Reads the rows anew at each call. A missing row also gives false, so the first check,
        // which expects true, shows that the row is there.
        for (const QVariant& row : panel->property("rows").toList())
            if (row.toMap().value("key") == "schedule")
                return row.toMap().value("on").toBool();
        return false;
    };
    EXPECT_TRUE(scheduleOn());
    kxtest::clickItem(&fixture->view(), shown("notification-pref-schedule"));
    // Read straight after the click with no wait in between: the switch turns before the service
    // has answered.
    EXPECT_FALSE(scheduleOn()) << "shown at once";
    ASSERT_TRUE(kxtest::runUntil([&] { return panel->property("saveFailed").toBool(); }));
    EXPECT_TRUE(scheduleOn());
    // The other three preferences are not sent, so a save cannot overwrite them.
    EXPECT_EQ(requests("PATCH", kPrefsPath)[0].jsonBody(), (QJsonObject{{"schedule", false}}));
    fixture->settle();
    EXPECT_TRUE(shown("notification-prefs-save-failed"));
    fixture->grab("notifications_desktop_prefs.png");
}

// Opened from the keys, the dialog is read by its heading, holds the focus on one of its
// controls (never on itself), keeps Tab inside, and gives the focus back on Escape.
TEST_F(NotificationsScreenTest, ThePrefsDialogIsNamedKeepsTheFocusAndGivesItBack) {
    service->script("GET", kPrefsPath,
                    DevReply::json(QJsonObject{{"prefs", QJsonObject{{"newEpisode", true}, {"reply", true}, {"vip", true}, {"schedule", true}}}}));
    service->script("GET", kCentrePath, centrePage({centreItem("e1", "movie_updated", false)}, 1));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitForBody("list"));
    fixture->settle();
    // Kept to compare with at the end: the focus must return to this very item and not just to one
    // of the same name.
    QQuickItem* link = shown("notifications-prefs-link");
    ASSERT_NE(link, nullptr);
    link->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_NE(loadedPrefs(), nullptr);
    QQuickItem* dialog = shown("notification-prefs-dialog");
    ASSERT_NE(dialog, nullptr);
    // Role and name are attached QML properties of the dialog and not properties of its own, hence
    // the helper.
    EXPECT_EQ(kxtest::attached(dialog, "Accessible.role").toInt(), int(QAccessible::Dialog));
    EXPECT_EQ(kxtest::attached(dialog, "Accessible.name").toString(), "Nhận thông báo");
    // Asks for a control inside the dialog that has a spoken name, so a focus on a nameless
    // container fails as well.
    const auto focusInDialog = [&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item && item != dialog && dialog->isAncestorOf(item) && !kxtest::accessibleName(item).isEmpty();
    };
    ASSERT_TRUE(kxtest::runUntil(focusInDialog)) << focusName().toStdString();
    // Seven presses are more than the four preferences, so the walk goes on past the last of them,
    // where the focus could slip out to the page behind.
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_Tab);
        fixture->settle();
        EXPECT_TRUE(focusInDialog()) << i << " " << focusName().toStdString();
    }
    press(Qt::Key_Escape);
    // Two waits, as the dialog going away and the focus coming back need not happen at the same
    // moment.
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("notification-prefs-dialog"); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->view().activeFocusItem() == link; })) << focusName().toStdString();
}

TEST_F(NotificationsScreenTest, ClicksOnThePrefsDialogStayInItAndNeverOpenTheNoticeBehind) {
    for (const LayoutCase& c : phoneAndDesktop) {
        SCOPED_TRACE(c.name);
        fixture.reset();
        scope.reset();
        service->clearScripts();
        // The counts below expect one PATCH and no POST in this round, so the phone's requests
        // must not be left in the log for the desktop's.
        service->clearLog();
        // Enough notices, each leading to a title, to lie under every part of the dialog.
        QJsonArray items;
        for (int i = 0; i < 14; ++i) {
            QJsonObject item = centreItem(QStringLiteral("e%1").arg(i), "movie_updated", false, i + 1);
            // With a movie, a click that fell through would leave /thong-bao as well as mark the
            // item read, which gives two signs to look for.
            item.insert("movie", QJsonObject{{"id", QStringLiteral("m%1").arg(i)}, {"alias", QStringLiteral("phim-%1").arg(i)}});
            items.append(item);
        }
        service->script("GET", kCentrePath, centrePage(items, 14));
        service->script("GET", kPrefsPath,
                        DevReply::json(QJsonObject{{"prefs", QJsonObject{{"newEpisode", true}, {"reply", true}, {"vip", true}, {"schedule", true}}}}));
        service->script("PATCH", kPrefsPath,
                        DevReply::json(QJsonObject{{"prefs", QJsonObject{{"newEpisode", true}, {"reply", true}, {"vip", true}, {"schedule", false}}}}));
        open(c.kind, c.size);
        ASSERT_TRUE(waitForBody("list"));
        // Opens the dialog by a direct call, as the link's own click is tested elsewhere. The
        // argument is false on phone and desktop and true in the TV test.
        QMetaObject::invokeMethod(state(), "openPrefs", Q_ARG(bool, false));
        QObject* panel = loadedPrefs();
        ASSERT_NE(panel, nullptr);
        QQuickItem* row = shown("notification-pref-schedule");
        ASSERT_NE(row, nullptr);
        // Looked up below its own row, as the switch's name does not say which preference it
        // belongs to.
        QQuickItem* track = row->findChild<QQuickItem*>("notification-pref-switch");
        ASSERT_NE(track, nullptr);
        const QPoint onSwitch = kxtest::centreOf(track);
        // With no tile behind this point the checks after the click would pass without showing
        // anything, so that is made sure of first.
        ASSERT_TRUE(kxtest::visibleInWindow(fixture->view(), [&](QQuickItem* item) {
            return item->objectName().startsWith("notification-tile-e") &&
                   item->contains(item->mapFromScene(QPointF(onSwitch)));
        })) << "a notice lies under the switch";

        kxtest::clickItem(&fixture->view(), track);
        ASSERT_TRUE(kxtest::runUntil([&] { return requests("PATCH", kPrefsPath).size() == 1; }));
        // Gives a click that got through time to change the route or send a POST; nothing
        // happening cannot be waited for.
        kxtest::runFor(300);
        EXPECT_EQ(router().location(), "/thong-bao");
        EXPECT_TRUE(requests("POST", kCentrePath).isEmpty()) << "no notice was marked read";
        EXPECT_TRUE(shown("notification-prefs-dialog"));
        EXPECT_EQ(requests("PATCH", kPrefsPath)[0].jsonBody(), (QJsonObject{{"schedule", false}}));

        // A click beside the dialog only closes it.
        if (router().location() != "/thong-bao")
            router().pop();
        // From here the starting point is restored whatever the checks above found: the centre on
        // screen, an empty log and the dialog open. The second half is then judged on its own.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->property("bodyView").toString() == "list"; }));
        service->clearLog();
        if (!shown("notification-prefs-dialog"))
            QMetaObject::invokeMethod(state(), "openPrefs", Q_ARG(bool, false));
        ASSERT_TRUE(kxtest::runUntil([&] { return shown("notification-prefs-dialog") != nullptr; }));
        fixture->settle();
        QQuickItem* dialog = shown("notification-prefs-dialog");
        const qreal bottom = dialog->mapToScene(QPointF(0, dialog->height())).y();
        // Centred across the window and midway between the dialog's lower edge and the window's:
        // with the edge at 600 of 800, y is 600 + 200 / 2 = 700.
        const QPoint beside(c.size.width() / 2, int(bottom + (c.size.height() - bottom) / 2));
        ASSERT_TRUE(kxtest::visibleInWindow(fixture->view(), [&](QQuickItem* item) {
            return item->objectName().startsWith("notification-tile-e") && item->contains(item->mapFromScene(QPointF(beside)));
        })) << "a notice lies beside the dialog";
        // Clicked by position and not by item, since what matters is the place outside the dialog.
        QTest::mouseClick(&fixture->view(), Qt::LeftButton, Qt::NoModifier, beside);
        ASSERT_TRUE(kxtest::runUntil([&] { return !shown("notification-prefs-dialog"); }));
        kxtest::runFor(300);
        EXPECT_EQ(router().location(), "/thong-bao");
        EXPECT_TRUE(requests("POST", kCentrePath).isEmpty()) << "no notice was marked read";
    }
}

TEST_F(NotificationsScreenTest, PhonePrefsDialog) {
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(waitForBody("list"));
    QMetaObject::invokeMethod(state(), "openPrefs", Q_ARG(bool, false));
    QObject* panel = loadedPrefs();
    ASSERT_NE(panel, nullptr);
    // At most 358, so at least 32 of the window's width stays free beside the dialog.
    EXPECT_LE(shown("notification-prefs-dialog")->width(), 390 - 32);
    fixture->settle();
    fixture->grab("notifications_phone_prefs.png");

    // Its close button, by a click or by its spoken action, closes it.
    for (const bool spoken : {false, true}) {
        SCOPED_TRACE(spoken ? "spoken" : "click");
        // On the first round the dialog is still open from above. On the second it was closed by
        // the click and has to be opened again.
        if (!shown("notification-prefs-dialog"))
            QMetaObject::invokeMethod(state(), "openPrefs", Q_ARG(bool, false));
        ASSERT_TRUE(kxtest::runUntil([&] { return shown("notification-prefs-close") != nullptr; }));
        fixture->settle();
        QQuickItem* close = shown("notification-prefs-close");
        EXPECT_EQ(kxtest::accessibleName(close), "Đóng");
        // Presses through the accessibility interface, the way a screen reader does, so the button
        // must work without a mouse event.
        if (spoken)
            ASSERT_TRUE(kxtest::readerPress(QAccessible::queryAccessibleInterface(close)));
        else
            kxtest::clickItem(&fixture->view(), close);
        ASSERT_TRUE(kxtest::runUntil([&] { return !shown("notification-prefs-dialog"); }));
        EXPECT_EQ(router().location(), "/thong-bao");
    }
}

// The same fixture under its own suite name. Its tests open the centre as a TV at 1280 by 720 and
// look for the "tv-" object names.
class TvNotificationsScreenTest : public NotificationsScreenTest {};

TEST_F(TvNotificationsScreenTest, AnEmptyCentreFocusesThePreferencesAndItemsTakeTheFocusBack) {
    service->script("GET", kCentrePath, centrePage({}, 0), 1);
    open(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_TRUE(waitForBody("empty"));
    // There is no notification to land on, so the focus goes to the preferences button and the
    // remote still has something to act on.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-noti-prefs"; })) << focusName().toStdString();
    fixture->settle();
    fixture->grab("notifications_tv_empty.png");

    service->script("GET", kCentrePath,
                    centrePage({centreItem("a", "movie_updated", false, 1), centreItem("b", "vip_expiring_1", false, 30),
                                centreItem("c", "schedule_reminder", true, 200)},
                               2));
    QMetaObject::invokeMethod(state(), "refresh");
    ASSERT_TRUE(waitForBody("list"));
    // The VIP notice comes first.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-noti-b"; })) << focusName().toStdString();
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-noti-a");

    // An arrival at the top keeps the focus where it is.
    feed->incoming->add({kx::AppNotification::fromJson(centreItem("z", "movie_updated", false, 0))});
    fixture->settle();
    // Three rows and the arrival make 4. The rows have moved under the focus, which stays with
    // notification a and not with its old position.
    EXPECT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(focusName(), "tv-noti-a");
    fixture->grab("notifications_tv.png");
    EXPECT_EQ(notifier->requests, 0) << "no system permission on TV";
}

TEST_F(TvNotificationsScreenTest, LoadingMoreAddsOneSpinnerRowAndTheErrorFocusesRetry) {
    QJsonArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(centreItem(QStringLiteral("p%1").arg(i), "movie_updated", true, i + 1));
    service->script("GET", kCentrePath, centrePage(twenty, 0), 1);
    // The two scripts answer in turn, once each: the full page first, then this empty one, held
    // back long enough to look at the spinner row.
    service->script("GET", kCentrePath, later(centrePage({}, 0), 1500), 1);
    open(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_TRUE(waitForBody("list"));
    // Reports a scroll directly, so page 2 is asked for without walking the focus down twenty
    // rows. The next line does not wait: loading is on as soon as the call returns.
    QMetaObject::invokeMethod(state(), "scrolled", Q_ARG(qreal, 0), Q_ARG(qreal, 100), Q_ARG(qreal, 400));
    ASSERT_TRUE(state()->property("loadingMore").toBool());
    fixture->settle(500);
    QQuickItem* more = fixture->find("tv-noti-more");
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    // A row may be visible and still take no space, so its height is checked too.
    EXPECT_GT(more->height(), 0);
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("loadingMore").toBool(); }));
    fixture->settle();
    // The same item as before is asked again: the spinner row hides once the page has come.
    EXPECT_FALSE(more->isVisible());

    fixture.reset();
    scope.reset();
    service->clearScripts();
    service->script("GET", kCentrePath, DevReply::error(500, "X", "Máy chủ bận."), 1);
    open(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_TRUE(waitForBody("error"));
    // The button is recognised by its spoken name, so this checks both where the focus is and what
    // is read out there.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item && kxtest::accessibleName(item) == "Thử lại";
    })) << focusName().toStdString();
    fixture->settle();
    fixture->grab("notifications_tv_error.png");
}

TEST_F(TvNotificationsScreenTest, TheVipRowTurnsOffWithOneKeyAndReadsItsNewValue) {
    open(kx::DeviceKind::tv, QSize(1280, 720));
    ASSERT_TRUE(waitForBody("list"));
    QMetaObject::invokeMethod(state(), "openPrefs", Q_ARG(bool, true));
    // Uses prefs() and not loadedPrefs(), which looks for the panel of the phone and desktop.
    QObject* panel = prefs("tv-notification-prefs-panel");
    ASSERT_NE(panel, nullptr);
    // Waiting for the focus on the first row also makes sure the rows are there before keys are
    // pressed.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-pref-newEpisode"; })) << focusName().toStdString();
    // Two steps down, from newEpisode to vip.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(focusName(), "tv-pref-vip");
    EXPECT_EQ(kxtest::accessibleName(fixture->view().activeFocusItem()), "VIP sắp hết hạn: bật");
    press(Qt::Key_Return);
    // The row's name carries its value. It is read right after the key, with no wait, so the new
    // value must show before the save is known to have gone out.
    EXPECT_EQ(kxtest::accessibleName(fixture->view().activeFocusItem()), "VIP sắp hết hạn: tắt");
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("PATCH", kPrefsPath).size() == 1; }));
    EXPECT_EQ(requests("PATCH", kPrefsPath)[0].jsonBody(), (QJsonObject{{"vip", false}}));
    fixture->settle();
    // Checked after the save has been sent, as an update of the rows must not take the focus away
    // from the one being changed.
    EXPECT_EQ(focusName(), "tv-pref-vip") << "the dialog keeps the focus on the row";
    fixture->grab("notifications_tv_prefs.png");
}

}  // namespace
