// The rankings page on phone and desktop against the stand-in service: the podium and
// columns, periods asked once each, the tab switch keeping the period, the leaderboard's
// rows, gear and failures, and the sidebar opening the page.
#include "../catalog/catalog_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "core/session/signed_in_user_id.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "ui/tv/tv_two_columns.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QSet>

namespace {

using devservice::DevReply;

QJsonObject rankingTestAnswer(const QList<int>& ranks) {
    QJsonArray items;
    for (int rank : ranks) {
        items.append(QJsonObject{{"id", QStringLiteral("m%1").arg(rank)},
                                 {"alias", QStringLiteral("phim-%1").arg(rank)},
                                 {"title", QStringLiteral("Phim số %1").arg(rank)},
                                 {"country", "Trung Quốc"},
                                 {"rank", rank},
                                 {"viewCount", 1500},
                                 {"rankChange", -2},
                                 {"isNew", false}});
    }
    return QJsonObject{{"items", items}};
}

class RankingPageTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    void open(kx::DeviceKind kind, QSize size) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db),
                                      kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver(life.guard([this] { return base; }))),
                                      kx::imageLoaderProvider.overrideWithValue(imageLoader())});
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/ranking/RankingScreen.qml"))))
            << fixture->errors().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(state());
    }

    // Saves the window once its posters and gear pictures are in.
    void grabWithPictures(const QString& fileName) {
        EXPECT_TRUE(kxtest::runUntil([&] { return fixture->picturesLoaded(); }));
        fixture->grab(fileName);
    }

    QObject* state() const { return fixture->root()->property("rankingState").value<QObject*>(); }
    QQuickItem* find(const QString& name) const { return fixture->find(name); }
    bool visible(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    void click(const QString& name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name.toStdString();
        kxtest::clickItem(&fixture->view(), item);
    }
    bool waitFor(const char* property, const QString& view) {
        return kxtest::runUntil([&] { return state()->property(property).toString() == view; });
    }
    QStringList rangesAsked() const {
        QStringList ranges;
        for (const devservice::DevRequest& request : service->requestsTo("/api/v1/ranking"))
            ranges.append(request.query.queryItemValue("range"));
        return ranges;
    }
    QList<devservice::DevRequest> boardsAsked() const { return service->requestsTo("/api/v1/shop/leaderboard"); }
    // The visible items under `parent` with the given objectName, in child order.
    QList<QQuickItem*> shownChildren(const QString& parentName, const QString& name) const {
        QList<QQuickItem*> found;
        if (QQuickItem* parent = find(parentName)) {
            for (QQuickItem* child : parent->childItems()) {
                if (child->objectName() == name && child->isVisible())
                    found.append(child);
            }
        }
        return found;
    }
    QVariantMap userRow(const QString& name) const {
        for (const QVariant& row : state()->property("userRows").toList()) {
            if (row.toMap().value("name").toString() == name)
                return row.toMap();
        }
        return {};
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(RankingPageTest, DesktopPodiumAboveTwoColumns) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    fixture->settle();
    EXPECT_EQ(rangesAsked(), QStringList({"week"}));
    const QList<QQuickItem*> cards = shownChildren("ranking-top-cards", "ranking-top-card");
    const QList<QQuickItem*> rows = shownChildren("ranking-columns", "ranking-row");
    ASSERT_EQ(cards.size(), 3);
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(cards[0]->width(), 340);
    EXPECT_EQ(rows[0]->y(), rows[1]->y()) << "filled left to right";
    EXPECT_GT(rows[1]->x(), rows[0]->x());
    EXPECT_EQ(rows[2]->x(), rows[0]->x());
    ASSERT_TRUE(find("ranking-page"));
    EXPECT_EQ(find("ranking-page")->width(), 1100) << "centred and at most 1100 wide";
    EXPECT_TRUE(kxtest::attached(rows[0], "Accessible.name").toString().startsWith("Hạng 4"));
    // The service names the countries; every sample title has one.
    const QStringList countryNames{"Trung Quốc", "Nhật Bản", "Hàn Quốc", "Âu Mỹ", "Việt Nam"};
    for (const QVariant& row : state()->property("topCards").toList() + state()->property("otherRows").toList()) {
        const QString meta = row.toMap().value("meta").toString();
        EXPECT_TRUE(countryNames.contains(meta.section(" · ", 0, 0))) << meta.toStdString();
    }
    grabWithPictures("ranking_desktop_titles.png");

    // A tap opens the title page over the rankings.
    kxtest::clickItem(&fixture->view(), rows[0]);
    EXPECT_TRUE(kxtest::runUntil([&] {
        return scope->container().read(kx::routerProvider)->location().startsWith("/phim/");
    }));
}

TEST_F(RankingPageTest, WithoutThePodiumOnlyColumnsAndRankZeroIsGrey) {
    service->script("GET", "/api/v1/ranking", DevReply::json(rankingTestAnswer({4, 0, 5})));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    fixture->settle();
    EXPECT_FALSE(visible("ranking-top-cards"));
    const QList<QQuickItem*> rows = shownChildren("ranking-columns", "ranking-row");
    ASSERT_EQ(rows.size(), 3);
    const QVariantList data = state()->property("otherRows").toList();
    EXPECT_EQ(data[1].toMap().value("rankText"), "0");
    EXPECT_FALSE(data[1].toMap().value("gold").toBool());
    EXPECT_EQ(data[1].toMap().value("label").toString(), "Hạng 0, giảm 2 hạng, Phim số 0");
    EXPECT_EQ(data[1].toMap().value("meta").toString(), "Trung Quốc · 1,5 N lượt xem tuần này");
}

TEST_F(RankingPageTest, PeriodsAreAskedOnceAndTheLeaderboardHidesThem) {
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    fixture->settle();
    EXPECT_EQ(kxtest::attached(find("ranking-period-0"), "Accessible.name").toString(), "Ngày");

    click("ranking-period-0");
    ASSERT_TRUE(kxtest::runUntil([&] { return rangesAsked() == QStringList({"week", "day"}); }));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    click("ranking-period-1");
    fixture->settle();
    EXPECT_EQ(state()->property("moviesView").toString(), "list") << "the week is shown at once";
    EXPECT_EQ(rangesAsked(), QStringList({"week", "day"}));

    EXPECT_TRUE(boardsAsked().isEmpty()) << "the leaderboard waits until it is shown";
    click("ranking-period-0");
    click("ranking-tab-users");
    fixture->settle();
    EXPECT_FALSE(visible("ranking-period-chips"));
    EXPECT_TRUE(visible("ranking-users"));
    click("ranking-tab-movies");
    fixture->settle();
    EXPECT_TRUE(visible("ranking-period-chips"));
    EXPECT_TRUE(find("ranking-period-0")->property("selected").toBool()) << "the day is still chosen";
    EXPECT_EQ(state()->property("period").toInt(), 0);
}

TEST_F(RankingPageTest, LeaderboardRowsGearAndAnotherUser) {
    signIn();
    // The first gear picture cannot be shown.
    service->script("GET", "/media/shop/tru-tien-kiem.svg", DevReply::error(404, "NOT_FOUND", "Không có."));
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
    click("ranking-tab-users");
    ASSERT_TRUE(waitFor("usersView", "list"));
    fixture->settle();
    ASSERT_FALSE(boardsAsked().isEmpty());
    EXPECT_EQ(boardsAsked().last().header("authorization"), "Bearer token-1");
    EXPECT_TRUE(visible("leaderboard-rule"));

    // Pet and gear: the strip, no chip, and the pet still named.
    const QVariantMap hanLap = userRow("Hàn Lập");
    EXPECT_EQ(hanLap.value("gear").toList().size(), 3);
    EXPECT_FALSE(hanLap.value("petChip").toBool());
    EXPECT_TRUE(hanLap.value("label").toString().contains("linh thú Kim Ngọc Kỳ Lân"));
    EXPECT_EQ(hanLap.value("gear").toList()[0].toMap().value("image"), base + "/media/shop/tru-tien-kiem.svg");
    // Gear sent as a count: no strip, the pet as a chip.
    const QVariantMap tieuViem = userRow("Tiêu Viêm");
    EXPECT_TRUE(tieuViem.value("gear").toList().isEmpty());
    EXPECT_TRUE(tieuViem.value("petChip").toBool());
    // A bare file name is no picture: initials.
    EXPECT_EQ(userRow("Diệp Phàm").value("avatar").toString(), "");
    EXPECT_EQ(userRow("Diệp Phàm").value("initials").toString(), "DP");
    EXPECT_TRUE(visible("leaderboard-me"));
    EXPECT_TRUE(userRow("Bạn").value("me").toBool());

    QQuickItem* failing = find("leaderboard-gear-tru-tien-kiem");
    ASSERT_TRUE(failing);
    EXPECT_TRUE(kxtest::runUntil([&] {
        for (QQuickItem* child : failing->childItems()) {
            if (child->objectName() == "leaderboard-gear-title")
                return child->isVisible();
        }
        return false;
    })) << "the title stands in for the picture";
    grabWithPictures("ranking_desktop_leaderboard.png");

    // Another user: asked again with the new token.
    const qsizetype before = boardsAsked().size();
    kxtest::storeAccessToken(*tokens, QStringLiteral("token-2"));
    scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-2"));
    ASSERT_TRUE(kxtest::runUntil([&] { return boardsAsked().size() > before; }));
    EXPECT_EQ(boardsAsked().last().header("authorization"), "Bearer token-2");
}

// A keyboard user reaches the gear a user wears as a person with a mouse does: Tab stops
// on each piece, Return and Space open it large, and Escape closes it and gives the focus
// back to that piece.
TEST_F(RankingPageTest, GearIsReachedByTabAndOpensWithReturnOrSpace) {
    signIn();
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    click("ranking-tab-users");
    ASSERT_TRUE(waitFor("usersView", "list"));
    fixture->settle();
    const auto focusName = [&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    const auto zoomShown = [&] { return kxtest::visibleInWindow(fixture->view(), "shop-item-zoom-scroll") != nullptr; };
    find("ranking-tab-users")->forceActiveFocus(Qt::TabFocusReason);
    for (int step = 0; step < 20 && !focusName().startsWith("leaderboard-gear-"); ++step) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Tab);
        fixture->settle();
    }
    const QString gear = focusName();
    ASSERT_TRUE(gear.startsWith("leaderboard-gear-")) << gear.toStdString();
    EXPECT_FALSE(kxtest::accessibleName(fixture->view().activeFocusItem()).isEmpty());
    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        kxtest::pressKey(&fixture->view(), key);
        ASSERT_TRUE(kxtest::runUntil(zoomShown));
        kxtest::pressKey(&fixture->view(), Qt::Key_Escape);
        ASSERT_TRUE(kxtest::runUntil([&] { return !zoomShown(); }));
        fixture->settle();
        EXPECT_EQ(focusName(), gear);
    }
}

TEST_F(RankingPageTest, LeaderboardFailureRetriesAndNoNetwork) {
    service->script("GET", "/api/v1/shop/leaderboard", DevReply::error(500, "BOOM", "Lỗi máy chủ."), 1);
    open(kx::DeviceKind::desktop, QSize(1280, 800));
    click("ranking-tab-users");
    ASSERT_TRUE(waitFor("usersView", "error"));
    fixture->settle();
    QQuickItem* users = find("ranking-users");
    QQuickItem* error = nullptr;
    for (QQuickItem* child : users->childItems()) {
        for (QQuickItem* inner : child->childItems()) {
            if (inner->objectName() == "ranking-error")
                error = inner;
        }
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("title").toString(), "Không tải được Top Cường Giả");
    EXPECT_EQ(error->property("message").toString(), "Lỗi máy chủ.");
    EXPECT_FALSE(visible("leaderboard-rule"));
    fixture->grab("ranking_error_block.png");
    const qsizetype before = boardsAsked().size();
    kxtest::clickItem(&fixture->view(), error->findChild<QQuickItem*>("kx-error-retry"));
    ASSERT_TRUE(waitFor("usersView", "list"));
    EXPECT_EQ(boardsAsked().size(), before + 1);

    goOffline();
    state()->metaObject()->invokeMethod(state(), "retryUsers");
    ASSERT_TRUE(waitFor("usersView", "error"));
    EXPECT_EQ(state()->property("usersErrorTitle").toString(), "Không có mạng");
    EXPECT_TRUE(state()->property("usersErrorNetwork").toBool());
}

TEST_F(RankingPageTest, PhoneListsAndBackGoesHome) {
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    fixture->settle();
    EXPECT_TRUE(visible("kx-top-bar"));
    EXPECT_FALSE(visible("ranking-top-cards"));
    grabWithPictures("ranking_phone_titles.png");
    click("ranking-tab-users");
    ASSERT_TRUE(waitFor("usersView", "list"));
    fixture->settle();
    grabWithPictures("ranking_phone_leaderboard.png");

    // Opened directly: nothing to pop, so back goes home.
    state()->metaObject()->invokeMethod(state(), "back");
    EXPECT_EQ(scope->container().read(kx::routerProvider)->location(), "/");
}

// A keyboard user walks the page as it stands on the screen, on both layouts: Tab goes
// from the back button over the view switch (each option telling whether it is shown),
// the periods and every title in turn, and Down from the periods goes on to the list. A
// title reads its meta line and opens with Return or Space as with a tap.
TEST_F(RankingPageTest, TabWalksTheSwitchAndEveryTitleInScreenOrder) {
    struct Case {
        kx::DeviceKind kind;
        QSize size;
        int titles;  // shown as cards or rows, in reading order
    };
    for (const Case& layout : {Case{kx::DeviceKind::phone, QSize(480, 844), 20},
                               Case{kx::DeviceKind::desktop, QSize(1280, 800), 20}}) {
        SCOPED_TRACE(layout.kind == kx::DeviceKind::phone ? "phone" : "desktop");
        open(layout.kind, layout.size);
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        ASSERT_TRUE(waitFor("moviesView", "list"));
        fixture->settle();
        QQuickItem* back = layout.kind == kx::DeviceKind::phone ? find("kx-top-bar-back") : find("ranking-back");
        if (!back) {
            back = kxtest::visibleInWindow(fixture->view(), [](QQuickItem* item) {
                return kxtest::accessibleName(item) == "Quay lại";
            });
        }
        ASSERT_TRUE(back);
        back->forceActiveFocus(Qt::TabFocusReason);
        fixture->settle();
        const auto focused = [&] { return fixture->view().activeFocusItem(); };
        QList<QQuickItem*> walked;
        for (int step = 0; step < 40; ++step) {
            kxtest::pressKey(&fixture->view(), Qt::Key_Tab);
            fixture->settle();
            if (focused() == back || walked.contains(focused()))
                break;
            walked << focused();
        }
        QStringList names;
        for (QQuickItem* item : walked)
            names << item->objectName();
        const QString walk = names.join(' ');
        ASSERT_GE(names.size(), 5 + layout.titles) << walk.toStdString();
        EXPECT_EQ(names.mid(0, 5), QStringList({"ranking-tab-movies", "ranking-tab-users", "ranking-period-0",
                                                "ranking-period-1", "ranking-period-2"}))
            << walk.toStdString();
        const QVariantList rows = layout.kind == kx::DeviceKind::phone
                                      ? state()->property("movieRows").toList()
                                      : state()->property("topCards").toList() + state()->property("otherRows").toList();
        ASSERT_EQ(rows.size(), layout.titles);
        for (int i = 0; i < layout.titles; ++i) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(walked[5 + i]);
            ASSERT_TRUE(node) << i;
            EXPECT_EQ(node->text(QAccessible::Name), rows[i].toMap().value("label").toString()) << i;
            EXPECT_EQ(node->text(QAccessible::Description), rows[i].toMap().value("meta").toString()) << i;
            EXPECT_FALSE(rows[i].toMap().value("meta").toString().isEmpty());
        }
        EXPECT_EQ(names.size(), 5 + layout.titles) << "nothing else before the back button: " << walk.toStdString();

        // The switch tells which ranking is shown.
        QAccessibleInterface* movies = QAccessible::queryAccessibleInterface(find("ranking-tab-movies"));
        QAccessibleInterface* users = QAccessible::queryAccessibleInterface(find("ranking-tab-users"));
        ASSERT_TRUE(movies && users);
        EXPECT_TRUE(movies->state().focusable);
        EXPECT_TRUE(movies->state().checked);
        EXPECT_TRUE(movies->state().selected);
        EXPECT_FALSE(users->state().checked);
        EXPECT_FALSE(users->state().selected);

        // Down from a period reaches the list, not the back button.
        find("ranking-period-1")->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture->view(), Qt::Key_Down);
        fixture->settle();
        EXPECT_TRUE(focused()->objectName() == "ranking-row" || focused()->objectName() == "ranking-top-card")
            << focused()->objectName().toStdString();

        // Return and Space on a title open it, as a tap does.
        for (int key : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(key);
            auto* router = scope->container().read(kx::routerProvider);
            router->go(QStringLiteral("/bang-xep-hang"));
            walked[5 + 1]->forceActiveFocus(Qt::TabFocusReason);
            kxtest::pressKey(&fixture->view(), key);
            EXPECT_TRUE(kxtest::runUntil([&] { return router->location() == "/phim/" + rows[1].toMap().value("alias").toString(); }))
                << router->location().toStdString();
        }

        // Picking the other ranking by key moves the checked state over.
        find("ranking-tab-users")->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&fixture->view(), Qt::Key_Space);
        fixture->settle();
        EXPECT_TRUE(state()->property("usersTab").toBool());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(find("ranking-tab-users"))->state().checked);
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(find("ranking-tab-movies"))->state().checked);
    }
}

// The desktop app's router view, signed in.
class RankingFromSidebarTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(RankingFromSidebarTest, TheSidebarEntryShowsBothTabs) {
    kx::applyAppFont();
    scope = std::make_unique<kxtest::DeviceScope>(
        kx::DeviceKind::desktop, false,
        std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            routertest::sessionStartingAs(routertest::signedInUser()),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(kx::ConfigFeatures{}))});
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "RankingAppFrame.qml"))) << fixture->errors().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("kx-sidebar-item-ranking") != nullptr; }));
    fixture->settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kxtest::clickItem(&fixture->view(), fixture->find("kx-sidebar-item-ranking"));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("ranking-tab-users") != nullptr; }));
    EXPECT_EQ(scope->container().read(kx::routerProvider)->location(), "/bang-xep-hang");
    EXPECT_EQ(kxtest::attached(fixture->find("ranking-tab-movies"), "Accessible.name").toString(), "Phim xem nhiều");
    EXPECT_EQ(kxtest::attached(fixture->find("ranking-tab-users"), "Accessible.name").toString(), "Top Cường Giả");
}

// ---- TV ----

TEST(TvRankingLines, TwoColumnsWithAnOptionalHeader) {
    const QList<kx::TvTwoColumnLine> seven = kx::twoColumns(7, false);
    ASSERT_EQ(seven.size(), 4);
    EXPECT_EQ(seven[0], (kx::TvTwoColumnLine{false, 0, 1}));
    EXPECT_EQ(seven[3], (kx::TvTwoColumnLine{false, 6, std::nullopt})) << "the right column stays empty";
    const QList<kx::TvTwoColumnLine> five = kx::twoColumns(5, true);
    ASSERT_EQ(five.size(), 4);
    EXPECT_TRUE(five[0].header) << "the header is item 0";
    EXPECT_EQ(five[1], (kx::TvTwoColumnLine{false, 0, 1}));
    EXPECT_TRUE(kx::twoColumns(0, false).isEmpty());
}

class TvRankingViewTest : public RankingPageTest {
protected:
    void openTv() {
        open(kx::DeviceKind::tv, QSize(1920, 1080));
        ASSERT_TRUE(kxtest::activate(fixture->view()));
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    qsizetype listLines() const {
        QQuickItem* list = find("tv-ranking-list");
        return list ? list->property("count").toInt() : -1;
    }
};

TEST_F(TvRankingViewTest, SevenTitlesMakeFourLinesAndKeysFollowThePeriod) {
    service->script("GET", "/api/v1/ranking", DevReply::json(rankingTestAnswer({1, 2, 3, 4, 5, 6, 7})));
    openTv();
    ASSERT_TRUE(waitFor("moviesView", "list"));
    ASSERT_TRUE(kxtest::runUntil([&] { return listLines() == 4; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-ranking-tab-movies"; })) << focusName().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return find("tv-rank-week-1-m1") != nullptr; }));
    EXPECT_EQ(kxtest::attached(find("tv-rank-week-1-m1"), "Accessible.name").toString(),
              "Hạng 1, giảm 2 hạng, Phim số 1");
    grabWithPictures("tv_ranking_titles.png");

    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    EXPECT_TRUE(focusName().startsWith("tv-rank-week-")) << focusName().toStdString();

    QMetaObject::invokeMethod(state(), "selectPeriod", Q_ARG(int, 0));
    ASSERT_TRUE(waitFor("moviesView", "list"));
    ASSERT_TRUE(kxtest::runUntil([&] { return find("tv-rank-day-1-m1") != nullptr; }));
    EXPECT_EQ(rangesAsked(), QStringList({"week", "day"}));
}

// Down through the list moves the focus from row to row, and past the last row it stays
// there: it never rests anywhere else between the moves (the list's own keys would move
// its current line and give the focus to that line's plain item).
TEST_F(TvRankingViewTest, DownThroughTheListKeepsTheFocusOnARow) {
    QList<int> ranks;
    for (int i = 1; i <= 20; ++i)
        ranks << i;
    service->script("GET", "/api/v1/ranking", DevReply::json(rankingTestAnswer(ranks)));
    openTv();
    ASSERT_TRUE(waitFor("moviesView", "list"));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-ranking-tab-movies"; })) << focusName().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return find("tv-rank-week-1-m1") != nullptr; }));
    QStringList visited;
    for (int step = 0; step < 14; ++step) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Down);
        const QString moved = focusName();
        ASSERT_TRUE(moved.startsWith("tv-rank-week-")) << step << " " << moved.toStdString();
        // The scroll that follows the move, its frames and posted events.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200) {
            fixture->settle();
            ASSERT_EQ(focusName(), moved) << "step " << step;
        }
        if (visited.isEmpty() || visited.last() != moved)
            visited << moved;
    }
    // Ten lines of two: the left column from the first row to the last line's.
    EXPECT_EQ(visited.size(), 10) << visited.join(' ').toStdString();
    EXPECT_EQ(visited.last(), "tv-rank-week-19-m19");
}

TEST_F(TvRankingViewTest, LeaderboardHeaderIsTheFirstItem) {
    openTv();
    ASSERT_TRUE(waitFor("moviesView", "list"));
    QMetaObject::invokeMethod(state(), "selectTab", Q_ARG(bool, true));
    ASSERT_TRUE(waitFor("usersView", "list"));
    const int rows = state()->property("userRows").toList().size();
    ASSERT_TRUE(kxtest::runUntil([&] { return listLines() == (rows + 1) / 2 + 1; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return find("tv-leaderboard-header") != nullptr; }));
    EXPECT_TRUE(find("tv-leaderboard-header")->isVisible());
    EXPECT_FALSE(visible("tv-ranking-period-0")) << "no periods on the leaderboard";
    grabWithPictures("tv_ranking_users.png");
}

TEST_F(TvRankingViewTest, FailureFocusesTheRetry) {
    service->script("GET", "/api/v1/ranking", DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    openTv();
    ASSERT_TRUE(waitFor("moviesView", "error"));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "kx-error-retry"; })) << focusName().toStdString();
    EXPECT_TRUE(find("tv-rank-error") != nullptr);
    fixture->grab("tv_ranking_error.png");
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(waitFor("moviesView", "list"));
    EXPECT_EQ(rangesAsked().size(), 2);
}

}  // namespace
