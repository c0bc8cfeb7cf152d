// The comments page and the desktop panel against the stand-in service: the switch, the
// phone list's paging and refresh, the desktop link, the writing box (limits, bans,
// points), replies, signed-out actions, delete and report, and the notification link.
#include "../catalog/catalog_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/comments/comment_composer_state.h"
#include "features/comments/comments_view_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>

namespace {

using devservice::DevReply;

// Listing and posting use this exact path, while requests about a single comment go below it,
// after a slash. The helpers requests() and listRequests() rely on that split.
const QString screenCommentsPath = QStringLiteral("/api/v1/comments");
// At 20 comments a page this title needs three pages, 20 + 20 + 5, which is why the paging tests
// expect pages 1, 2 and 3 and then silence.
const QString screenAlias = QStringLiteral("linh-vuc-thanh-phong");  // m06: 45 comments

// The starting tuvi of 100 is what the points test adds to. The id matters as well: lv-02 has to
// count as this user's own comment for the delete test.
kx::SessionState screenUser() {
    return kx::SignedIn{.user = {.id = QStringLiteral("u-1001"), .name = QStringLiteral("Lâm Phong"), .tuvi = 100}};
}

// Runs the real QML against the service from the base fixture. A test calls open() for the routed
// page or openPanel() for the panel alone. Both build the provider scope first and the view
// second, because the QML reads its providers while loading. Tests then drive the view state
// directly or through items found by object name, and check the result in the rows, in the shown
// items and in the service's request log. Loading is asynchronous, so results are polled with
// runUntil.
class CommentsScreenTest : public kxtest::CatalogServiceTest {
protected:
    // Takes things down in reverse order of use: the view reads from the scope, and the scope's
    // overrides refer to the base fixture's client and database, so the base goes last.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // The signedIn flag steers both signIn() and the session override, so the two cannot disagree
    // about who is there. Must run before a view is loaded, since it creates the scope that
    // router() and the QML depend on.
    void start(kx::DeviceKind kind, bool commentsOn = true, bool signedIn = true) {
        if (signedIn)
            signIn();
        kx::applyAppFont();
        kx::ConfigFeatures features;
        features.comments = commentsOn;
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                routertest::sessionStartingAs(signedIn ? screenUser() : kx::SessionState(kx::SignedOut{})),
                kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features))});
    }
    // Returns void because the ASSERT_ macros need that; a failed one leaves this helper, not the
    // calling test.
    void open(kx::DeviceKind kind, QSize size, const QString& location, bool commentsOn = true, bool signedIn = true) {
        start(kind, commentsOn, signedIn);
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "CommentsAppFrame.qml"))) << fixture->errors().toStdString();
        router().go(location);
        // Shows just that the route has arrived. The screen item exists with the comments switch
        // off too, so tests wait for comments() or waitForList() on their own.
        ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("comments-screen") != nullptr; }));
    }
    // Shows the panel in its own frame without going through the router. Nothing is awaited after
    // loading, so the caller waits for whatever it needs. The window height of 800 is the bound
    // used by the Tab test.
    void openPanel(bool commentsOn = true, bool signedIn = true) {
        start(kx::DeviceKind::desktop, commentsOn, signedIn);
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "CommentsPanelFrame.qml")))
            << fixture->errors().toStdString();
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Looks the state up afresh on each call, as navigation or a reopened view can replace it.
    // Gives null while neither body exists, which is also the lasting answer with the switch off,
    // so polling code checks for null first.
    kx::CommentsViewState* comments() const {
        for (const char* name : {"comments-phone-body", "comments-panel"}) {
            if (QQuickItem* item = fixture->find(name))
                return qobject_cast<kx::CommentsViewState*>(item->property("comments").value<QObject*>());
        }
        return nullptr;
    }
    bool waitForList() {
        return kxtest::runUntil([&] { return comments() && comments()->bodyView() == "list"; }, 10000);
    }
    // The visible items of that name anywhere in the window, in tree order.
    QList<QQuickItem*> shown(const QString& name) const {
        QList<QQuickItem*> found;
        // Works as a queue: children go to the back, so items come out level by level and a
        // shallower match precedes a deeper one.
        QList<QQuickItem*> pending{fixture->view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // Skipping a hidden item skips its whole subtree. In Qt Quick isVisible() says nothing
            // about the position, so items scrolled out of the window are still found; the Tab
            // test needs that to find a box below the window.
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                found.append(item);
            pending += item->childItems();
        }
        return found;
    }
    // The writing boxes shown, the page's first.
    QList<QQuickItem*> composers() const { return shown("comment-composer"); }
    kx::CommentComposerState* composerOf(QQuickItem* area) const {
        return qobject_cast<kx::CommentComposerState*>(area->property("composer").value<QObject*>());
    }
    // Several writing boxes can be open at once, each with a field of the same name. So the search
    // starts at each shown field and climbs its parents until it meets the given area. Null means
    // the area has no visible field.
    QQuickItem* fieldOf(QQuickItem* area) const {
        for (QQuickItem* field : shown("comment-field")) {
            for (QQuickItem* up = field; up; up = up->parentItem()) {
                if (up == area)
                    return field;
            }
        }
        return nullptr;
    }
    // Replies are fetched from the same path with a parentId. Leaving those out keeps pagesAsked()
    // unchanged when a thread is opened.
    QList<devservice::DevRequest> listRequests() const {
        QList<devservice::DevRequest> lists;
        for (const devservice::DevRequest& request : service->requestsTo(screenCommentsPath)) {
            if (request.method == "GET" && request.queryValue("parentId").isEmpty())
                lists.append(request);
        }
        return lists;
    }
    // Covers the whole test so far, in request order and with repeats, so a page asked twice shows
    // up twice.
    QStringList pagesAsked() const {
        QStringList pages;
        for (const devservice::DevRequest& request : listRequests())
            pages.append(request.queryValue("page"));
        return pages;
    }
    // Adds two sets that do not overlap: requests to the path itself and requests below it. The
    // slash in the prefix keeps the first set from being counted again. For "POST" the total
    // therefore includes reports as well as new comments.
    qsizetype requests(const QByteArray& method) const {
        qsizetype count = 0;
        for (const devservice::DevRequest& request : service->requestsTo(screenCommentsPath))
            count += request.method == method;
        for (const devservice::DevRequest& request : service->requestLog())
            count += request.method == method && request.path.startsWith(screenCommentsPath + "/");
        return count;
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    // Both conditions are needed: text() alone could match a message that is no longer on screen.
    bool snackReads(const QString& expected) {
        return kxtest::runUntil([&] { return snacks()->showing() && snacks()->text() == expected; }, 10000);
    }
    // Types into a box as a paste would, then sends.
    void typeAndSend(QQuickItem* area, const QString& text) {
        // Setting the property replaces the whole text at once and lets the field's own handling
        // pass it to the composer. send() is called on the state, so the send button plays no part
        // here.
        QQuickItem* field = fieldOf(area);
        ASSERT_NE(field, nullptr);
        field->setProperty("text", text);
        composerOf(area)->send();
    }
    QVariantList rowsOf(const QString& kind) const {
        QVariantList rows;
        for (const QVariant& row : comments()->rows()) {
            if (row.toMap().value("kind") == kind)
                rows.append(row);
        }
        return rows;
    }
    // An unknown id gives an empty map, which is why callers test contains("id") to ask whether a
    // row exists.
    QVariantMap rowWithId(const QString& id) const {
        for (const QVariant& row : comments()->rows()) {
            if (row.toMap().value("id") == id)
                return row.toMap();
        }
        return {};
    }

    // Declared before the fixture so that default destruction, which runs backwards, would also
    // drop the view before its scope.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(CommentsScreenTest, SwitchOffShowsOnlyTheNoticeAndAsksNothing) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/phim/" + screenAlias + "/binh-luan", false);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("comments-off").isEmpty(); }));
    EXPECT_EQ(shown("comments-off").first()->property("title").toString(), "Bình luận đang tạm tắt");
    // A condition that never holds keeps the event loop turning for the given time. That gives an
    // unwanted request the chance to appear before the log is checked; the result is ignored on
    // purpose. Other tests here use the same idiom before checking that nothing happened.
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_TRUE(service->requestsTo(screenCommentsPath).isEmpty());
    EXPECT_EQ(comments(), nullptr);
    fixture->grab("comments-off.png");

    // The panel's writing box shows nothing with the switch off.
    fixture.reset();
    scope.reset();
    openPanel(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("comment-composer") != nullptr; }));
    // find() returns the item although it is hidden, while composers() lists visible ones, so
    // together these show that the box exists but takes no part in the page.
    EXPECT_EQ(fixture->find("comment-composer")->property("mode").toString(), "hidden");
    EXPECT_TRUE(composers().isEmpty());
}

TEST_F(CommentsScreenTest, PhoneListPagesNearTheEndAndRefreshKeepsRows) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/phim/" + screenAlias + "/binh-luan");
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    EXPECT_EQ(fixture->find("comments-header-title")->property("text").toString(), "Bình luận");
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(comments()->headerTitle(), "Bình luận · 45");
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));

    auto* scroll = qobject_cast<QQuickItem*>(fixture->find("comments-scroll"));
    ASSERT_NE(scroll, nullptr);
    // Settling first makes contentHeight include the rows that have just arrived. The position
    // stops 10 short of the very end: with a content height of 3000 and a viewport of 800, the
    // most is 2200 and contentY becomes 2190.
    const auto toEnd = [&] {
        fixture->settle();
        const qreal most = scroll->property("contentHeight").toReal() - scroll->height();
        scroll->setProperty("contentY", most - 10);
    };
    toEnd();
    // Two pages make 40 comments. This wait counts rows of any kind, hence "at least"; the next
    // one counts comment rows and can be exact.
    ASSERT_TRUE(kxtest::runUntil([&] { return comments()->rows().size() >= 40; }));
    toEnd();
    ASSERT_TRUE(kxtest::runUntil([&] { return rowsOf("comment").size() == 45; }));
    // With the 45 loaded, reaching the end again, once directly and once after a trip to the top,
    // must neither ask for a page 4 nor repeat page 3.
    toEnd();
    scroll->setProperty("contentY", 0);
    toEnd();
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3"}));

    // Open a thread, then pull to refresh: rows stay until page 1 answers, threads close.
    // A pull starts at the top; left at the end, the shorter list would rightly ask page 2.
    comments()->toggleReplies("lv-03");
    ASSERT_TRUE(kxtest::runUntil([&] { return rowWithId("lv-03-r01").contains("id"); }));
    scroll->setProperty("contentY", 0);
    fixture->settle();
    // The state must report refreshing as soon as the call returns, with the old rows still there.
    // When the answer comes, the list falls back to the 20 comments of page 1.
    comments()->refresh();
    EXPECT_TRUE(comments()->refreshing());
    EXPECT_GE(rowsOf("comment").size(), 45);
    ASSERT_TRUE(kxtest::runUntil([&] { return !comments()->refreshing(); }));
    EXPECT_EQ(rowsOf("comment").size(), 20);
    EXPECT_TRUE(rowsOf("status").isEmpty());
    EXPECT_EQ(pagesAsked().last(), "1");
}

TEST_F(CommentsScreenTest, DesktopPanelLinkLoadsTwoMorePagesThenGoes) {
    openPanel();
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(fixture->find("comments-panel-title")->property("text").toString(), "Bình luận · 45");
    for (int click = 0; click < 2; ++click) {
        // The link is awaited anew in each round, since it has to be on show before it can be
        // activated.
        ASSERT_TRUE(kxtest::runUntil([&] { return !shown("comments-more").isEmpty(); })) << click;
        QMetaObject::invokeMethod(shown("comments-more").first(), "activate");
        // Opening the panel already asked for page 1, so the first click (0) must bring the total
        // to 2 and the second (1) to 3. Waiting for the exact count also keeps the next click from
        // running ahead of this request.
        ASSERT_TRUE(kxtest::runUntil([&] { return pagesAsked().size() == click + 2; }));
    }
    ASSERT_TRUE(kxtest::runUntil([&] { return rowsOf("comment").size() == 45; }));
    fixture->settle();
    EXPECT_TRUE(shown("comments-more").isEmpty());
    EXPECT_EQ(comments()->footer(), "none");
    // The panel never asks by scrolling.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "3"}));
}

// On the title page the writing box lies below the episodes: reached with Tab it is
// scrolled into the window, as every other control is, instead of taking the typing
// out of sight.
TEST_F(CommentsScreenTest, TabToTheWritingBoxBelowTheWindowScrollsItIntoView) {
    openPanel();
    // Pushes the panel down by twice the window height, so the writing box starts well outside the
    // window.
    fixture->root()->setProperty("above", 1600);
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    ASSERT_TRUE(waitForList());
    fixture->settle();
    ASSERT_FALSE(composers().isEmpty());
    QQuickItem* field = fieldOf(composers().first());
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->mapToScene({0, 0}).y(), 800) << "starts below the window";
    kxtest::pressKey(&fixture->view(), Qt::Key_Shift);  // the keyboard is in use
    // The focus reason stands in for arriving with the Tab key, without having to step through the
    // controls before the field.
    field->forceActiveFocus(Qt::TabFocusReason);
    fixture->settle();
    ASSERT_TRUE(field->hasActiveFocus());
    // Checks the whole field in window coordinates, bottom edge included, so a field that is only
    // partly scrolled in fails.
    const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), 800);
}

TEST_F(CommentsScreenTest, ComposerSendsWithinTheLimitAndRemembersABan) {
    openPanel();
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(kxtest::runUntil([&] { return !composers().isEmpty(); }));
    QQuickItem* area = composers().first();
    kx::CommentComposerState* composer = composerOf(area);
    const auto posts = [&] { return requests("POST"); };

    // Blank text is refused quietly: no request goes out and no error is shown.
    typeAndSend(area, "    ");
    kxtest::runUntil([] { return false; }, 200);
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(composer->error(), "");

    // A paste of 1001 characters keeps 1000; the field, the counter and the rule agree.
    fieldOf(area)->setProperty("text", QString(1001, u'a'));
    EXPECT_EQ(fieldOf(area)->property("text").toString().size(), 1000);
    EXPECT_EQ(composer->counter(), "1000/1000");
    composer->send();
    // The service logs the request before the reply has been handled. Waiting for sending() to end
    // as well makes sure that the error and the cleared field are final.
    ASSERT_TRUE(kxtest::runUntil([&] { return posts() == 1 && !composer->sending(); }));
    EXPECT_EQ(composer->error(), "");
    EXPECT_EQ(fieldOf(area)->property("text").toString(), "");

    // A ban with an end ahead: its message, and a resend shows it without a request.
    const QString until = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs);
    // The last argument limits the scripted reply to one request; later ones get the service's
    // normal answer. So if the resend below did reach the service, it would show both as a third
    // POST and as a missing error.
    service->script("POST", screenCommentsPath,
                    DevReply::error(403, "COMMENT_BANNED", "Bạn đang bị cấm bình luận.",
                                    QJsonObject{{"bannedUntil", until}}),
                    1);
    typeAndSend(area, "Lần hai");
    ASSERT_TRUE(kxtest::runUntil([&] { return posts() == 2 && !composer->sending(); }));
    EXPECT_EQ(composer->error(), "Bạn đang bị cấm bình luận.");
    // A refused text stays in the field, which is what lets the bare send() below try it again.
    EXPECT_EQ(fieldOf(area)->property("text").toString(), "Lần hai");
    composer->send();
    kxtest::runUntil([] { return false; }, 200);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(composer->error(), "Bạn đang bị cấm bình luận.");
    fixture->grab("comments-panel-banned.png");
}

TEST_F(CommentsScreenTest, PastBanSendsAgainAndPointsAreAdded) {
    openPanel();
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(kxtest::runUntil([&] { return !composers().isEmpty(); }));
    QQuickItem* area = composers().first();
    kx::CommentComposerState* composer = composerOf(area);
    // This end is already a minute old when the service reports it, so the refusal is shown once
    // but must not block the next attempt.
    const QString past = QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs);
    service->script("POST", screenCommentsPath,
                    DevReply::error(403, "COMMENT_BANNED", "Cấm", QJsonObject{{"bannedUntil", past}}), 1);
    typeAndSend(area, "Một");
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("POST") == 1 && !composer->sending(); }));
    EXPECT_EQ(composer->error(), "Cấm");

    service->script("POST", screenCommentsPath,
                    DevReply::json(QJsonObject{{"id", "new-1"}, {"tuviGained", 10}}), 1);
    // Sends the text left over from the refusal. Unlike with a ban still running, a second request
    // has to go out.
    composer->send();
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("POST") == 2; }));
    ASSERT_TRUE(snackReads("+10 tu vi"));
    // Read from the session, not from the page: the 10 points gained must be added to the
    // signed-in user's 100, giving 110 for whatever else shows them.
    const std::optional<kx::SignedIn> user = scope->container().read(kx::signedInProvider);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->user.tuvi, 110);
    EXPECT_EQ(composer->error(), "");
}

TEST_F(CommentsScreenTest, ReplyOnAReplyPrefillsTheNameThenTheRootGivesAFreshBox) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/phim/" + screenAlias + "/binh-luan");
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    ASSERT_TRUE(waitForList());
    comments()->toggleReplies("lv-03");
    // The replies come from a request of their own, so the row appears some time after the toggle.
    ASSERT_TRUE(kxtest::runUntil([&] { return rowWithId("lv-03-r01").contains("id"); }));
    const QVariantMap reply = rowWithId("lv-03-r01");
    fixture->settle();

    // "Trả lời" on the reply.
    QQuickItem* replyTile = nullptr;
    // Tiles share one object name and are told apart by the id in their row data.
    for (QQuickItem* tile : shown("comment-tile")) {
        if (tile->property("row").toMap().value("id") == "lv-03-r01")
            replyTile = tile;
    }
    ASSERT_NE(replyTile, nullptr);
    QQuickItem* replyAction = nullptr;
    // Each tile has a reply action of the same name. Climbing the parents picks the one that
    // belongs to this tile, the same way fieldOf() finds a field.
    for (QQuickItem* action : shown("comment-reply")) {
        for (QQuickItem* up = action; up; up = up->parentItem())
            if (up == replyTile)
                replyAction = action;
    }
    ASSERT_NE(replyAction, nullptr);
    QMetaObject::invokeMethod(replyAction, "activate");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("comment-reply-box").isEmpty(); }));
    fixture->settle();
    QQuickItem* box = shown("comment-reply-box").first();
    QQuickItem* field = fieldOf(box);
    ASSERT_NE(field, nullptr);
    const QString prefill = "@" + reply.value("authorName").toString() + " ";
    EXPECT_EQ(field->property("text").toString(), prefill);
    // The cursor has to sit behind the trailing space, so that typing continues after the name
    // instead of in front of it.
    EXPECT_EQ(field->property("cursorPosition").toInt(), prefill.size());
    fixture->grab("comments-phone-reply.png");

    // Then "Trả lời" on the top-level comment: a new, empty box.
    comments()->openReply("lv-03", "");
    // For a moment the old box may still be shown, or the new one may have no visible field yet.
    // The wait therefore asks for exactly one box, with a field, and with that field empty; the
    // "@name " text must not carry over.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const QList<QQuickItem*> boxes = shown("comment-reply-box");
        return boxes.size() == 1 && fieldOf(boxes.first()) &&
               fieldOf(boxes.first())->property("text").toString().isEmpty();
    }));
    // Moving the reply box to the root leaves the thread open: its link still offers to hide the
    // replies.
    EXPECT_EQ(rowWithId("lv-03").value("repliesLink").toString(), "Ẩn trả lời");
}

TEST_F(CommentsScreenTest, SignedOutActionsOpenSignInAndOwnCommentsAreNotOwn) {
    open(kx::DeviceKind::phone, QSize(600, 900), "/phim/" + screenAlias + "/binh-luan", true, false);
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("comment-login").isEmpty(); }));
    EXPECT_EQ(shown("comment-login").first()->property("label").toString(), "Đăng nhập để bình luận");
    fixture->settle();
    EXPECT_TRUE(shown("comment-delete").isEmpty());
    // The list includes lv-02, which is marked as the user's own in the delete test. Signed out,
    // no row may be marked so.
    for (const QVariant& row : rowsOf("comment"))
        EXPECT_FALSE(row.toMap().value("mine").toBool());

    // Each action navigates away to the sign-in page, so each round goes back and waits for the
    // list again. comments() is looked up anew for the same reason.
    for (const char* action : {"reply", "like", "report"}) {
        SCOPED_TRACE(action);
        router().go("/phim/" + screenAlias + "/binh-luan");
        ASSERT_TRUE(waitForList());
        // Wrapping the name in QByteArray compares the characters; == on two char pointers would
        // compare addresses.
        if (QByteArray(action) == "reply")
            comments()->openReply("lv-01");
        else if (QByteArray(action) == "like")
            comments()->like("lv-01");
        else
            comments()->report("lv-01");
        ASSERT_TRUE(kxtest::runUntil([&] { return router().location().startsWith("/dang-nhap"); }));
    }
    // Counts reports and other POSTs below the comments path too, so none of the three actions may
    // have reached the service.
    EXPECT_EQ(requests("POST"), 0);
}

TEST_F(CommentsScreenTest, DeleteAsksFirstAndReportSendsAnEmptyReason) {
    openPanel();
    ASSERT_TRUE(waitForList());
    // lv-02 is the signed-in user's own.
    ASSERT_TRUE(rowWithId("lv-02").value("mine").toBool());
    EXPECT_EQ(rowWithId("lv-02").value("name").toString(), "Bạn");
    const auto deletes = [&] { return requests("DELETE"); };

    // Only opens the question. Cancelling must leave the service untouched, hence the pause before
    // the count is checked.
    comments()->remove("lv-02", "");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("kx-cancel-button").isEmpty(); }));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), shown("kx-cancel-button").first());
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("kx-cancel-button").isEmpty(); }));
    kxtest::runUntil([] { return false; }, 300);
    EXPECT_EQ(deletes(), 0);

    comments()->remove("lv-02", "");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("kx-confirm-button").isEmpty(); }));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), shown("kx-confirm-button").first());
    // The message appears after the delete has been answered, so the request count and the missing
    // row can be checked right after it.
    ASSERT_TRUE(snackReads("Đã xóa bình luận"));
    EXPECT_EQ(deletes(), 1);
    EXPECT_FALSE(rowWithId("lv-02").contains("id"));

    // Report: a chip fills the field and is selected until the text is edited.
    comments()->report("lv-01");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("report-dialog").isEmpty(); }));
    fixture->settle();
    fixture->grab("comments-report-dialog-desktop.png");
    QQuickItem* chip = shown("report-chip").first();
    QQuickItem* field = shown("report-field").first();
    // The chip stays selected while its label equals the field's text, so adding a single "!" is
    // enough to clear it.
    QMetaObject::invokeMethod(chip, "tap");
    EXPECT_EQ(field->property("text").toString(), chip->property("label").toString());
    EXPECT_TRUE(chip->property("selected").toBool());
    field->setProperty("text", field->property("text").toString() + "!");
    EXPECT_FALSE(chip->property("selected").toBool());
    // An emptied field can still be sent. The request must then leave the "reason" key out
    // altogether instead of sending an empty string.
    field->setProperty("text", "");
    kxtest::clickItem(&fixture->view(), shown("report-send").first());
    ASSERT_TRUE(snackReads("Đã gửi báo cáo. Cảm ơn bạn!"));
    QList<devservice::DevRequest> reports;
    for (const devservice::DevRequest& request : service->requestLog()) {
        if (request.method == "POST" && request.path.endsWith("/report"))
            reports.append(request);
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports.first().jsonBody().contains("reason"));
}

TEST_F(CommentsScreenTest, NotificationLinkOpensTheThreadAndHighlightsInView) {
    // In the link, luong carries the id of the thread to open and bl the id of the reply to
    // highlight inside it.
    open(kx::DeviceKind::phone, QSize(600, 900),
         "/phim/" + screenAlias + "/binh-luan?luong=lv-03&bl=lv-03-r05");
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() != nullptr; }));
    ASSERT_TRUE(waitForList());
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown("comment-highlight").isEmpty(); }));
    kxtest::runUntil([] { return false; }, 500);  // the scroll starts after the rows' layout
    fixture->settle();
    QQuickItem* highlight = shown("comment-highlight").first();
    auto* scroll = fixture->find("comments-scroll");
    // The position is taken relative to the scroll area, so 0 to its height is the visible part.
    // Both edges of the highlight must lie within it.
    const QPointF at = highlight->mapToItem(scroll, QPointF(0, 0));
    EXPECT_GE(at.y(), 0);
    EXPECT_LE(at.y() + highlight->height(), scroll->height());
    EXPECT_EQ(rowWithId("lv-03").value("repliesLink").toString(), "Ẩn trả lời");
    // The focus follows, onto the comment's first action, not left on a control far above.
    QQuickItem* focused = fixture->view().activeFocusItem();
    EXPECT_TRUE(focused && highlight->isAncestorOf(focused) && focused->objectName() == "comment-like")
        << (focused ? focused->objectName().toStdString() : "nothing");
    // The like is a toggle that reads the count it shows after its name.
    ASSERT_TRUE(focused);
    EXPECT_TRUE(kxtest::attached(focused, "Accessible.checkable").toBool());
    // The label has the form "Thích · 12": the part after the last space is the number, and
    // passing it through toLongLong leaves plain digits for the comparison with the accessible
    // description.
    const QString count = QString::number(rowWithId("lv-03-r05").value("likeLabel").toString().section(u' ', -1).toLongLong());
    EXPECT_EQ(kxtest::attached(focused, "Accessible.description").toString(), count + " lượt thích");
    fixture->grab("comments-phone-thread.png");
}

TEST_F(CommentsScreenTest, MarkupInACommentShowsAsTyped) {
    // Scripted before the panel opens, because the first list request goes out as soon as the
    // panel loads. Markup is placed in the content, the name and the realm, as these come from the
    // service as free text.
    service->script("GET", screenCommentsPath,
                    DevReply::json(QJsonObject{
                        {"page", 1},
                        {"limit", 20},
                        {"total", 1},
                        {"items", QJsonArray{QJsonObject{
                                      {"id", "x1"},
                                      {"content", "<b>x</b><img src=\"https://127.0.0.1:1/a.png\">"},
                                      {"user", QJsonObject{{"id", "u9"}, {"name", "<i>Tên</i>"}, {"realm", "<u>R</u>"}}}}}}}),
                    1);
    openPanel();
    ASSERT_TRUE(waitForList());
    fixture->settle();
    QQuickItem* content = shown("comment-content").first();
    // Both checks are needed: the text must arrive unchanged, and the plain format keeps Qt from
    // rendering the tags or loading the image.
    EXPECT_EQ(content->property("text").toString(), "<b>x</b><img src=\"https://127.0.0.1:1/a.png\">");
    EXPECT_EQ(content->property("textFormat").toInt(), 0);  // Text.PlainText
    EXPECT_EQ(shown("comment-name").first()->property("textFormat").toInt(), 0);
    EXPECT_EQ(shown("comment-name").first()->property("text").toString(), "<i>Tên</i>");
}

TEST_F(CommentsScreenTest, EmptyAndErrorStatesAndDesktopPage) {
    // Must be in place before open(), as it answers the page's first list request.
    service->script("GET", screenCommentsPath,
                    DevReply::json(QJsonObject{{"page", 1}, {"limit", 20}, {"total", 0}, {"items", QJsonArray{}}}), 1);
    open(kx::DeviceKind::phone, QSize(600, 900), "/phim/" + screenAlias + "/binh-luan");
    ASSERT_TRUE(kxtest::runUntil([&] { return comments() && comments()->bodyView() == "empty"; }));
    fixture->settle();
    fixture->grab("comments-phone-empty.png");

    // The service's message is empty, so the title checked below is the page's own text. The list
    // holds no comments at this point, and the failed refresh takes the body from "empty" to
    // "error".
    service->script("GET", screenCommentsPath, DevReply::error(500, "SERVER", ""), 1);
    comments()->refresh();
    ASSERT_TRUE(kxtest::runUntil([&] { return comments()->bodyView() == "error"; }));
    EXPECT_EQ(comments()->errorTitle(), "Không tải được bình luận");
    fixture->settle();
    fixture->grab("comments-phone-error.png");

    // Both scripted replies are used up by now, so the desktop page gets the service's ordinary
    // list. The view goes before the scope, as in TearDown.
    fixture.reset();
    scope.reset();
    open(kx::DeviceKind::desktop, QSize(1280, 800), "/phim/" + screenAlias + "/binh-luan");
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("comments-desktop-body") != nullptr; }));
    ASSERT_TRUE(waitForList());
    fixture->settle();
    fixture->grab("comments-desktop-page.png");
}

}  // namespace
