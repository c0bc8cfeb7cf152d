// The genre page on phone and desktop against the stand-in service: the route query and
// the on-screen filters, the service without filter support, the page bar and its
// failed page, the empty list, and the phone's endless grid.
#include "../catalog/catalog_service_fixture.h"
#include "device_scope.h"
#include "features/genres/genre_list.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"
#include "ui/kx_pagination.h"

#include <QColor>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QVariantMap>

namespace {

using devservice::DevReply;

// One page of titles as the service sends it, with its filters object when given.
QJsonObject genresPageJson(qint64 page, qint64 count, qint64 total, const QJsonObject& filters = {{"sort", "latest"}}) {
    QJsonArray items;
    for (qint64 i = 0; i < count; ++i) {
        // Numbers run on across pages: page 2 with i = 0 gives (2 - 1) * 24 + 0 + 1 = 25, so
        // "phim-25" can only be the first title of page 2. Odd numbers are Chinese titles, even
        // ones Japanese.
        const qint64 n = (page - 1) * 24 + i + 1;
        items.append(QJsonObject{{"id", QString::number(n)},
                                 {"alias", QStringLiteral("phim-%1").arg(n)},
                                 {"title", QStringLiteral("Phim mẫu %1").arg(n)},
                                 {"country", n % 2 ? "Trung Quốc" : "Nhật Bản"},
                                 {"totalEpisodes", "12"},
                                 {"status", 0}});
    }
    // The limit is 24 whatever the count, and the total is independent of both, so a caller can
    // describe a short last page or an empty list.
    QJsonObject body{{"items", items}, {"page", page}, {"limit", 24}, {"total", total}};
    // An empty object leaves the key out altogether, which is how the tests play a service without
    // filter support.
    if (!filters.isEmpty())
        body.insert("filters", filters);
    return body;
}

class GenresPageTest : public kxtest::CatalogServiceTest {
protected:
    // The order matters: the view goes first, as its items use the providers of the scope, then
    // the scope, and last what the base fixture holds, since the scope's overrides refer to its
    // client and database.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // May be called again within one test to show the screen on another device; the service keeps
    // its scripts and its recorded requests between the calls.
    void open(kx::DeviceKind kind, QSize size, const QVariantMap& routeQuery = {}) {
        kx::applyAppFont();
        fixture.reset();
        // Both resets come before the new scope is built. Assigning alone would construct the new
        // object while the old one still lived, so two scopes would overlap.
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client),
                                      kx::appDatabaseProvider.overrideWithValue(db)});
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/genres/GenresScreen.qml")),
                                  {{"routeQuery", routeQuery}}))
            << fixture->errors().toStdString();
        // Runs the deletions that loading left pending, so that the lookups after this do not find
        // objects already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The helpers below use state() without a null check, so a screen without it must stop
        // here.
        ASSERT_TRUE(state());
    }

    QObject* state() const { return fixture->root()->property("genresState").value<QObject*>(); }
    QString shown() const { return state()->property("resultsView").toString(); }
    QQuickItem* find(const QString& name) const { return fixture->find(name); }
    bool visible(const QString& name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    // Both conditions must hold at the same moment, so a view name reached while a request is
    // still running does not end the wait. Returns false on a timeout.
    bool waitFor(const QString& view) {
        return kxtest::runUntil([&] { return shown() == view && !state()->property("loading").toBool(); });
    }
    // The queries of the movie requests in the order they were recorded, copied anew on each call.
    // Take last() or first() only after a wait has shown that a request arrived.
    QList<QUrlQuery> sent() const {
        QList<QUrlQuery> queries;
        for (const devservice::DevRequest& request : service->requestsTo("/api/v1/movies"))
            queries.append(request.query);
        return queries;
    }
    // The keys of the selects offered at the moment. The tests read lost filter support from
    // "select-country" missing here.
    QStringList selectKeys() const {
        QStringList keys;
        for (const QVariant& select : state()->property("selects").toList())
            keys.append(select.toMap().value("key").toString());
        return keys;
    }

    // The label a select's button shows.
    QString selectShown(const QString& key) const {
        QQuickItem* label = find(key + "-shown");
        // A missing label gives an empty string, so a comparison with a real label fails without a
        // crash.
        return label ? label->property("text").toString() : QString();
    }
    // An item of a select's open menu; menus live in the window's overlay.
    QQuickItem* menuOption(const QString& key, int index) const {
        const QString name = QStringLiteral("%1-option-%2").arg(key).arg(index);
        // Searches breadth first from the window's content item, taking from the front and adding
        // children at the back. It returns an option even when it is hidden, so callers check
        // isVisible() as well, and null when the menu has not built it.
        QList<QQuickItem*> pending{fixture->view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == name)
                return item;
            pending += item->childItems();
        }
        return nullptr;
    }

    // Declared before the fixture, so that member destruction, which runs in reverse, would also
    // take the view down before the scope.
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(GenresPageTest, RouteQueryAppliesOnceAndAKeptCategory) {
    // Scripted without a count, so the same page answers the requests of all three steps below.
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(1, 3, 3)));
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"the-loai", "hanh-dong"}});
    ASSERT_TRUE(waitFor("cards"));
    EXPECT_EQ(sent().last().queryItemValue("category"), "hanh-dong");

    // This query names an origin and no category. The category of the first route must survive it,
    // which the next request shows by carrying both.
    const QVariantMap onlyJapanese{{"nguon", "jp"}};
    QMetaObject::invokeMethod(state(), "applyRouteQuery", Q_ARG(QVariantMap, onlyJapanese));
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().last().queryItemValue("country") == "jp"; }));
    EXPECT_EQ(sent().last().queryItemValue("category"), "hanh-dong");

    // A sort chosen on the screen stays when the same route comes again.
    QMetaObject::invokeMethod(state(), "choose", Q_ARG(QString, "select-sort"), Q_ARG(int, 4));
    // Index 4 is "score" in the full list of five: latest, views, likes, year, score.
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().last().queryItemValue("sort") == "score"; }));
    // Taken after the request for the new sort has arrived, so a further request could come only
    // from applying the route again.
    const qsizetype asked = sent().size();
    QMetaObject::invokeMethod(state(), "applyRouteQuery", Q_ARG(QVariantMap, onlyJapanese));
    // There is nothing to wait for when no request is expected, so the loop runs for a fixed time
    // in which a stray one would show up.
    kxtest::runFor(100);
    EXPECT_EQ(sent().size(), asked);
    // The sort is the last select in the list.
    EXPECT_EQ(state()->property("selects").toList().last().toMap().value("current").toInt(), 4);
}

TEST_F(GenresPageTest, WithoutFilterSupportTheOriginGoesAndFilterSortsAskForLatest) {
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(1, 3, 3, {})));
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"sap-xep", "likes"}, {"nguon", "cn"}});
    // The screen starts with support unknown and asks as the route says. The first answer lacks
    // the filters object, so support turns false, the origin select goes and the list is asked for
    // again.
    ASSERT_TRUE(kxtest::runUntil([&] { return !selectKeys().contains("select-country"); }));
    ASSERT_TRUE(waitFor("cards"));
    // The first request still carries "likes" because nothing was known yet; the last one has
    // fallen back to "latest" and dropped the origin.
    EXPECT_EQ(sent().first().queryItemValue("sort"), "likes");
    EXPECT_EQ(sent().last().queryItemValue("sort"), "latest");
    EXPECT_FALSE(sent().last().hasQueryItem("country"));
    const QVariantMap sort = state()->property("selects").toList().last().toMap();
    // Likes and year are gone. The chosen "likes" has no index in this shorter list, so the select
    // points at 0.
    EXPECT_EQ(sort.value("options").toStringList(), QStringList({"Mới cập nhật", "Xem nhiều", "Điểm cao"}));
    EXPECT_EQ(sort.value("current").toInt(), 0);
    // The state changes before the items follow, so the view settles before the button is looked
    // for.
    fixture->settle();
    EXPECT_FALSE(find("select-country"));
}

// Starts from the service's own catalogue with "year" from the route, then picks two sorts by
// mouse: one the service can do, and one whose answer takes the support away.
TEST_F(GenresPageTest, SelectMenuChoosesAndAnUnknownSortShowsTheFirstOption) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"sap-xep", "year"}});
    ASSERT_TRUE(waitFor("cards"));
    fixture->settle();
    EXPECT_EQ(sent().last().queryItemValue("sort"), "year");
    EXPECT_EQ(selectShown("select-sort"), "Năm ra mắt");

    // Opening the menu lists every sort, the current one bold.
    QQuickItem* button = find("select-sort-button");
    ASSERT_TRUE(button);
    EXPECT_EQ(kxtest::attached(button, "Accessible.name").toString(), "Sắp xếp");
    kxtest::clickItem(&fixture->view(), button);
    // The menu opens over some frames and its options may not exist at first, so the option is
    // looked up afresh on each pass and must also be visible.
    ASSERT_TRUE(kxtest::runUntil([&] { return menuOption("select-sort", 4) && menuOption("select-sort", 4)->isVisible(); }));
    fixture->settle();
    // Index 3 is "year", the sort the route asked for.
    EXPECT_TRUE(menuOption("select-sort", 3)->property("font").value<QFont>().bold());
    EXPECT_FALSE(menuOption("select-sort", 4)->property("font").value<QFont>().bold());
    EXPECT_EQ(kxtest::attached(menuOption("select-sort", 4), "Accessible.name").toString(), "Điểm cao");
    fixture->grab("genres_desktop_sort_menu.png");

    // Choosing an option asks for the list again with it.
    const qsizetype asked = sent().size();
    kxtest::clickItem(&fixture->view(), menuOption("select-sort", 4));
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().size() > asked; }));
    EXPECT_EQ(sent()[asked].queryItemValue("sort"), "score");
    // Closing may destroy the options or just hide them; either counts as closed.
    EXPECT_TRUE(kxtest::runUntil([&] { return !menuOption("select-sort", 4) || !menuOption("select-sort", 4)->isVisible(); }));
    EXPECT_EQ(selectShown("select-sort"), "Điểm cao");

    // An answer without filters: the service cannot sort by likes, so the chosen sort is no
    // option any more and the select falls back to its first one.
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(1, 3, 3, {})));
    kxtest::clickItem(&fixture->view(), find("select-sort-button"));
    // The menu still holds all five sorts here, so index 2 is likes. In the shorter list of three
    // the same index would be the score.
    ASSERT_TRUE(kxtest::runUntil([&] { return menuOption("select-sort", 2) && menuOption("select-sort", 2)->isVisible(); }));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), menuOption("select-sort", 2));
    ASSERT_TRUE(kxtest::runUntil([&] { return !selectKeys().contains("select-country"); }));
    fixture->settle();
    // Checked by index and not by last(), because losing support can send one more request with
    // "latest" after this one.
    EXPECT_EQ(sent()[asked + 1].queryItemValue("sort"), "likes");
    EXPECT_EQ(selectShown("select-sort"), "Mới cập nhật");
}

TEST_F(GenresPageTest, DesktopPagesAndAFailedPageRetried) {
    // The sample catalogue has 26 adventure titles: a full page of 24 and two more.
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"the-loai", "phieu-luu"}});
    ASSERT_TRUE(waitFor("cards"));
    fixture->settle();
    EXPECT_EQ(sent().last().queryItemValue("category"), "phieu-luu");
    // 26 titles at 24 a page need two pages.
    EXPECT_EQ(state()->property("totalPages").toInt(), 2);
    ASSERT_TRUE(visible("kx-page-next"));
    // The genre's name comes with the genre list, which may answer after the page.
    EXPECT_TRUE(kxtest::runUntil([&] { return find("count-text")->property("text").toString() == "26 phim · Phiêu lưu"; }))
        << find("count-text")->property("text").toString().toStdString();
    const QVariantList firstPage = state()->property("cards").toList();
    // Guards first() below, which must not be called on an empty list.
    ASSERT_EQ(firstPage.size(), 24);
    // Remembered to prove later that the cards of page 1 outlive the failed page change.
    const QString firstAlias = firstPage.first().toMap().value("alias").toString();
    fixture->grab("genres_desktop_1280.png");

    // The next page fails as a lost connection would.
    goOffline();
    QQuickItem* next = find("kx-page-next");
    EXPECT_EQ(kxtest::attached(next, "Accessible.name").toString(), "Trang sau");
    QMetaObject::invokeMethod(next, "activate");
    // The flag rises once the request has failed, so this wait gets a longer limit of its own.
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("pageFailed").toBool(); }, 15000));
    fixture->settle();
    ASSERT_TRUE(visible("page-error-banner"));
    EXPECT_EQ(find("page-error-text")->property("text").toString(), "Mất kết nối mạng. Không chuyển được trang.");
    // Looked up by the alias kept from page 1: a failed change puts the banner up and leaves the
    // cards in place.
    EXPECT_TRUE(find("genres-poster-" + firstAlias)) << "the earlier page stays";
    fixture->grab("genres_desktop_page_error.png");

    // Points the client at the running service again, which must happen before the retry.
    base = service->origin();
    // A slow second page, to see the bar wait for it.
    DevReply second = DevReply::json(genresPageJson(2, 2, 26));
    // Without the delay, loading could begin and end between two looks of the waits below, and the
    // state of the bar during it would go unseen.
    second.delayMs = 400;
    service->script("GET", "/api/v1/movies", second, 1);
    QMetaObject::invokeMethod(find("page-error-retry"), "activate");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("loading").toBool(); }));
    for (const QVariant& button : find("genres-pagination")->findChild<kx::KxPaginationState*>()->property("buttons").toList())
        EXPECT_FALSE(button.toMap().value("hasAction").toBool()) << "the bar waits for the page";
    // Card 25 comes from the scripted second page, so its poster means the new page is on screen
    // and not just answered.
    ASSERT_TRUE(kxtest::runUntil([&] { return find("genres-poster-phim-25") != nullptr; }));
    // The retry asks for the page that failed, not for the one still shown.
    EXPECT_EQ(sent().last().queryItemValue("page"), "2");
    EXPECT_FALSE(state()->property("pageFailed").toBool());
}

TEST_F(GenresPageTest, EmptyListHasNoPageBar) {
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(1, 0, 0)));
    open(kx::DeviceKind::desktop, QSize(1000, 800));
    ASSERT_TRUE(waitFor("empty"));
    fixture->settle();
    // A total of 0 gives no pages at all rather than one empty page, and the bar stays away.
    EXPECT_EQ(state()->property("totalPages").toInt(), 0);
    EXPECT_FALSE(visible("kx-page-next"));
    EXPECT_TRUE(visible("genres-empty"));
    fixture->grab("genres_desktop_1000.png");

    // The second opening replaces the desktop view. The script has no count, so it answers the
    // phone as well.
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(waitFor("empty"));
    fixture->settle();
    EXPECT_TRUE(visible("genres-empty"));
    EXPECT_EQ(find("count-text")->property("text").toString(), "0 phim");
    fixture->grab("genres_phone_empty.png");
}

TEST_F(GenresPageTest, PhoneAsksForTheNextPageNearTheEnd) {
    // Two single answers used in order: 24 titles, then the remaining 16 of 40. With 24 of 40
    // loaded the grid knows there is more to ask for.
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(1, 24, 40)), 1);
    service->script("GET", "/api/v1/movies", DevReply::json(genresPageJson(2, 16, 40)), 1);
    open(kx::DeviceKind::phone, QSize(600, 900));
    ASSERT_TRUE(waitFor("cards"));
    fixture->settle();
    fixture->grab("genres_phone_list.png");
    // Showing the first screen must not count as being near the end.
    EXPECT_EQ(sent().size(), 1);
    QQuickItem* scroll = find("genres-phone-scroll");
    ASSERT_TRUE(scroll);
    // Cells are built as they scroll in: the first screen holds a few rows of the 24.
    const auto cellsBuilt = [&] {
        // Walks all items under the grid and counts visible cells by their object name; cells that
        // exist but are hidden are left out.
        int built = 0;
        QList<QQuickItem*> pending = scroll->childItems();
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            built += item->objectName() == "genres-grid-cell" && item->isVisible() ? 1 : 0;
            pending += item->childItems();
        }
        return built;
    };
    EXPECT_GT(cellsBuilt(), 0);
    // Fewer than the 24 loaded titles shows that cells are not all built up front.
    EXPECT_LT(cellsBuilt(), 24);
    EXPECT_TRUE(find("count-text")) << "the filters ride above the cells";
    // Measured from originY, since a scrolling view may move its origin as its content changes;
    // contentY alone need not be 0 at the top.
    EXPECT_NEAR(scroll->property("contentY").toDouble() - scroll->property("originY").toDouble(), 0, 1)
        << "the chips arriving later keep the page at its top";

    // The contentY at which the view rests on its end. With origin 0, content 3000, margin 20 and
    // height 900 that is 3000 + 20 - 900 = 2120. It is worked out on each call, because the
    // content height can change as cells are built.
    const auto farthest = [&] {
        return scroll->property("originY").toDouble() + scroll->property("contentHeight").toDouble() +
               scroll->property("bottomMargin").toDouble() - scroll->height();
    };
    // The two positions bracket the threshold: at 500 before the end nothing is asked, at 300 the
    // next page is. A distance between them can change without touching this test.
    scroll->setProperty("contentY", farthest() - 500);
    fixture->settle();
    kxtest::runFor(200);
    EXPECT_EQ(sent().size(), 1) << "500 before the end is not near yet";
    EXPECT_TRUE(find("genres-poster-phim-24")) << "the last cells are built once in view";
    scroll->setProperty("contentY", farthest() - 300);
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent().last().queryItemValue("page"), "2");
}

TEST_F(GenresPageTest, RankingAsideBesideFrom864AndGoldForTheTopThree) {
    // The page keeps 32 each side: a window of 928 leaves 864 for the content.
    open(kx::DeviceKind::desktop, QSize(928, 800));
    // Rank 4 is awaited because the colours below compare it with rank 3; once it is there, the
    // ranking has data.
    ASSERT_TRUE(kxtest::runUntil([&] { return find("genres-rank-4") != nullptr; }));
    fixture->settle();
    QQuickItem* aside = find("genres-ranking-aside");
    ASSERT_TRUE(aside);
    EXPECT_GT(aside->x(), 0) << "beside the results";
    EXPECT_EQ(aside->width(), 340);
    // The first seven characters are the rank, "Hạng 1:"; the title after them depends on the
    // catalogue.
    EXPECT_EQ(kxtest::attached(find("genres-rank-1"), "Accessible.name").toString().left(7), "Hạng 1:");
    // Returns the colour of the number inside a rank's item, or an invalid QColor when it has
    // none. The name must belong to an existing item.
    const auto rankColour = [&](const QString& name) {
        for (QQuickItem* child : find(name)->findChildren<QQuickItem*>()) {
            if (child->objectName() == "genres-rank-number")
                return child->property("color").value<QColor>();
        }
        return QColor();
    };
    // Ranks 1 and 3 share a colour that rank 4 does not, which puts the border after the third.
    EXPECT_NE(rankColour("genres-rank-3"), rankColour("genres-rank-4"));
    EXPECT_EQ(rankColour("genres-rank-1"), rankColour("genres-rank-3"));

    // One pixel less: 927 - 64 = 863, just under the 864 the side-by-side layout needs.
    fixture->view().resize(927, 800);
    fixture->settle();
    // The same item is checked as before the resize, so the aside has moved and was not built
    // anew.
    EXPECT_EQ(aside->x(), 0) << "under the results";
}

}  // namespace
