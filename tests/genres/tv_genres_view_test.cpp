// The TV genre browser against the stand-in service: the quick filters' queries, the
// route's category alone, the category list's opening row and first focus, and the
// poster grid's endless loading.
#include "../catalog/catalog_tv_page_fixture.h"
#include "ui/tv/tv_error_state.h"
#include "features/genres/tv_genre_filter.h"
#include "services/catalog/tv_movie_grid.h"
#include "core/network/api_exception.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using devservice::DevReply;

// A quick filter changes at most one part of the query: the origin, the status or the sort. The
// rest keeps its default, and the category is always passed on.
TEST(TvGenreRules, FiltersMakeTheQuery) {
    struct Case {
        kx::TvGenreFilter filter;
        std::optional<QString> country;
        QString sort;
        std::optional<int> status;
    };
    const Case cases[] = {
        {kx::TvGenreFilter::all, std::nullopt, "latest", std::nullopt},
        {kx::TvGenreFilter::chinese, "cn", "latest", std::nullopt},
        {kx::TvGenreFilter::japanese, "jp", "latest", std::nullopt},
        {kx::TvGenreFilter::airing, std::nullopt, "latest", 0},
        {kx::TvGenreFilter::mostViewed, std::nullopt, "views", std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the filter's name to a failure, as the checks are the same for all rows of the
        // table.
        SCOPED_TRACE(kx::tvGenreFilterName(c.filter).toStdString());
        const kx::GenreQuery query = kx::tvGenreQuery(QStringLiteral("hanh-dong"), c.filter);
        EXPECT_EQ(query.category, QStringLiteral("hanh-dong"));
        EXPECT_EQ(query.country, c.country);
        EXPECT_EQ(query.sort, c.sort);
        EXPECT_EQ(query.status, c.status);
    }
    EXPECT_EQ(kx::tvGenreFilterLabel(kx::TvGenreFilter::all), "Tất cả nguồn");
}

TEST(TvGenreRules, InitialRowAndOffsetGridLoadingAndErrorTexts) {
    // The leading empty entry is the row for all genres, so aliases start at index 1 and "b" is at
    // 2. An alias that is not in the list falls back to that first row.
    const QList<std::optional<QString>> aliases{std::nullopt, "a", "b", "c", "d", "e", "f", "g", "h"};
    EXPECT_EQ(kx::tvGenreInitialIndex(aliases, std::nullopt), 0);
    EXPECT_EQ(kx::tvGenreInitialIndex(aliases, QStringLiteral("b")), 2);
    EXPECT_EQ(kx::tvGenreInitialIndex(aliases, QStringLiteral("gone")), 0);
    EXPECT_EQ(kx::tvGenreInitialOffset(0), 0);
    EXPECT_EQ(kx::tvGenreInitialOffset(2), 0);
    // The chosen row opens third from the top, so 7 - 2 = 5 rows scroll away, 270 in all or 54 a
    // row. Rows 0 to 2 need no scrolling.
    EXPECT_EQ(kx::tvGenreInitialOffset(7), 270);

    // 12 cards in 5 columns: from index 2 on, building a cell asks for more.
    EXPECT_FALSE(kx::tvGridWantsMore(1, 12, 5, true));
    EXPECT_TRUE(kx::tvGridWantsMore(2, 12, 5, true));
    // The last argument says whether more pages remain. Without any, even the last card does not
    // ask.
    EXPECT_FALSE(kx::tvGridWantsMore(11, 12, 5, false));
    // From 1032, 32 goes to the sides and 4 * 18 = 72 to the gaps between five columns; the
    // remaining 928 makes posters 185.6 wide.
    EXPECT_DOUBLE_EQ(kx::tvGridPosterWidth(1032, 5), (1032 - 32 - 4 * 18) / 5.0);

    // The network code marks the error as offline and its message is shown. Another kind of
    // exception keeps its text to itself: the message is empty and offline is false.
    const kx::TvErrorTexts network = kx::tvErrorState(std::make_exception_ptr(kx::ApiException("NETWORK", "Mất mạng.")));
    EXPECT_EQ(network.title, "Không tải được dữ liệu");
    EXPECT_EQ(network.message, "Mất mạng.");
    EXPECT_TRUE(network.offline);
    const kx::TvErrorTexts other = kx::tvErrorState(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(other.message, "");
    EXPECT_FALSE(other.offline);
}

QJsonObject tvGenresPage(qint64 page, qint64 count, qint64 total, const QString& country = "Trung Quốc") {
    QJsonArray items;
    for (qint64 i = 0; i < count; ++i) {
        // A page holds 12 here, so page 2 starts at (2 - 1) * 12 + 0 + 1 = 13 and card names do
        // not repeat across pages.
        const qint64 n = (page - 1) * 12 + i + 1;
        items.append(QJsonObject{{"id", QString::number(n)},
                                 {"alias", QStringLiteral("phim-%1").arg(n)},
                                 {"title", QStringLiteral("Phim mẫu %1").arg(n)},
                                 {"country", country},
                                 {"totalEpisodes", "12"}});
    }
    // The filters object is always put in; a test that needs a service without origin filtering
    // removes it again.
    return QJsonObject{{"items", items}, {"page", page}, {"limit", 12}, {"total", total},
                       {"filters", QJsonObject{{"sort", "latest"}}}};
}

// Thirty categories "the-loai-1" … "the-loai-30".
QJsonObject tvGenresCategories() {
    // Row 0 of the list on screen is the one for all genres, so "the-loai-7" is also row
    // "tv-genre-7".
    QJsonArray items;
    for (int i = 1; i <= 30; ++i) {
        items.append(QJsonObject{{"id", QString::number(i)},
                                 {"title", QStringLiteral("Thể loại %1").arg(i)},
                                 {"alias", QStringLiteral("the-loai-%1").arg(i)},
                                 {"count", 10 * i}});
    }
    return QJsonObject{{"items", items}};
}

// Opens the genre screen as a TV page and drives it by remote keys or through its state object.
// The tests then look at the name of the focused item and at the queries the service recorded.
class TvGenresViewTest : public kxtest::CatalogTvPageTest {
protected:
    // The page alone, or inside a window whose other control already holds the focus.
    void open(const QVariantMap& routeQuery = {}, bool focusElsewhere = false) {
        // Scripted before the page loads, since the category list may be asked for at once.
        service->script("GET", "/api/v1/categories", DevReply::json(tvGenresCategories()));
        const QUrl frame = focusElsewhere ? kxtest::besideTest(__FILE__, "TvGenresBesideSidebar.qml")
                                          : QUrl(QStringLiteral("qrc:/Korvanta/features/genres/GenresScreen.qml"));
        loadTvPage(frame, {{"routeQuery", routeQuery}});
        // A fatal failure inside loadTvPage ends that function alone, so it has to be checked for
        // here before going on.
        ASSERT_FALSE(HasFatalFailure());
        // The state hangs on the TV view, which may appear after the page has loaded. The helpers
        // below use it without a null check.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
    }

    // Null until the TV view exists, which is what open() waits on.
    QObject* state() const {
        QQuickItem* view = fixture->find("tv-genres-view");
        return view ? view->property("genresState").value<QObject*>() : nullptr;
    }
    QString shown() const { return state()->property("resultsView").toString(); }
    // Recorded requests in order, copied on each call. Filtering and loading more both go to this
    // address, so the size counts them together.
    QList<QUrlQuery> sent() const {
        QList<QUrlQuery> queries;
        for (const devservice::DevRequest& request : service->requestsTo("/api/v1/movies"))
            queries.append(request.query);
        return queries;
    }
};

TEST_F(TvGenresViewTest, QuickFiltersMakeTheQueryAndTheRouteGivesOnlyItsCategory) {
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    // The origin, sort and status are all values the parser accepts, so their absence from the
    // first request means that the TV page leaves them out by choice.
    open({{"the-loai", "the-loai-7"}, {"nguon", "jp"}, {"sap-xep", "views"}, {"trang-thai", "2"}});
    ASSERT_TRUE(kxtest::runUntil([&] { return shown() == "cards"; }));
    const QUrlQuery first = sent().first();
    EXPECT_EQ(first.queryItemValue("category"), "the-loai-7");
    EXPECT_EQ(first.queryItemValue("sort"), "latest") << "the route's sort is not taken";
    EXPECT_FALSE(first.hasQueryItem("country"));
    EXPECT_FALSE(first.hasQueryItem("status"));
    EXPECT_EQ(state()->property("filter").toInt(), 0);

    // The index follows the order of the filters: 4 is the most viewed, 3 the titles still airing.
    QMetaObject::invokeMethod(state(), "chooseFilter", Q_ARG(int, 4));
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent().last().queryItemValue("sort"), "views");
    EXPECT_FALSE(sent().last().hasQueryItem("status"));
    QMetaObject::invokeMethod(state(), "chooseFilter", Q_ARG(int, 3));
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().size() == 3; }));
    EXPECT_EQ(sent().last().queryItemValue("status"), "0");
    // Choosing a filter replaces the one before: airing brings its status and the sort returns to
    // "latest" instead of keeping "views".
    EXPECT_EQ(sent().last().queryItemValue("sort"), "latest");
}

TEST_F(TvGenresViewTest, SelectedCategoryOpensAsTheThirdRowAndTakesTheFocus) {
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    open({{"the-loai", "the-loai-7"}});
    // The focus arrives after the categories have been answered and the row has been built, so it
    // is waited for.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-genre-7"; })) << focusName().toStdString();
    QQuickItem* list = fixture->find("tv-genre-list");
    // At rest at its top a list has contentY equal to minus topMargin, so the sum is the distance
    // scrolled: five rows of 54 for row 7 in third place.
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble() + list->property("topMargin").toDouble(), 270);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-grid-card-phim-1") != nullptr; }));
    fixture->settle();
    fixture->grab("tv_genres.png");

    // Down moves the focus; the list is asked for again with the new category once Return chooses
    // the row.
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-genre-8");
    press(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent().last().queryItemValue("category"), "the-loai-8");
    // A reader is told the chosen category, and only that one.
    for (const auto& [row, chosen] : {std::pair{"tv-genre-7", false}, std::pair{"tv-genre-8", true}}) {
        // Both properties must agree: true on the row just chosen and false on the one that was
        // chosen before.
        for (const char* state : {"Accessible.selected", "Accessible.checked"})
            EXPECT_EQ(kxtest::attached(fixture->find(QString::fromLatin1(row)), state).toBool(), chosen) << row << " " << state;
    }
}

TEST_F(TvGenresViewTest, VanishedAliasFocusesTheFirstRow) {
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    // None of the thirty categories has this alias. Row 0 takes the focus and the list does not
    // scroll.
    open({{"the-loai", "da-xoa"}});
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-genre-0"; })) << focusName().toStdString();
    EXPECT_DOUBLE_EQ(fixture->find("tv-genre-list")->property("contentY").toDouble() +
                         fixture->find("tv-genre-list")->property("topMargin").toDouble(),
                     0);
}

TEST_F(TvGenresViewTest, TheListLeadsToTheGridAndTheFiltersAndBack) {
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    open({{"the-loai", "the-loai-7"}});
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-genre-7"; })) << focusName().toStdString();
    // The grid must hold its cards before an arrow can move to them.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-grid-card-phim-1") != nullptr; }));
    fixture->settle();
    // The list sits in a loader, a scope of its own; the arrows still leave it.
    struct Move {
        int key;
        const char* to;  // the focused item's name starts so
    };
    // One walk, not separate cases: each move starts where the one before it ended. The targets of
    // Up and Down are prefixes, as which filter or card lies nearest depends on the layout.
    const Move moves[] = {
        {Qt::Key_Right, "tv-grid-card-phim-1"}, {Qt::Key_Right, "tv-grid-card-phim-2"},
        {Qt::Key_Up, "tv-genre-filter-"},       {Qt::Key_Down, "tv-grid-card-"},
        {Qt::Key_Left, "tv-grid-card-phim-1"},  {Qt::Key_Left, "tv-genre-"},
    };
    for (const Move& m : moves) {
        press(m.key);
        // The check does not stop the loop, so one failed move still lets the later ones report
        // where they ended up.
        EXPECT_TRUE(focusName().startsWith(QLatin1String(m.to))) << m.key << " gave " << focusName().toStdString();
    }
}

TEST_F(TvGenresViewTest, DownFromTheGridsLastRowStaysInTheGrid) {
    // Two rows of cards beside a long category list: below the last row lie only genres
    // further down the list.
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 7, 7)));
    open({{"the-loai", "the-loai-3"}});
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-genre-3"; })) << focusName().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-grid-card-phim-7") != nullptr; }));
    fixture->settle();
    press(Qt::Key_Right);
    ASSERT_EQ(focusName(), "tv-grid-card-phim-1");
    press(Qt::Key_Down);
    // Card 6 stands right under card 1 in the five columns.
    ASSERT_EQ(focusName(), "tv-grid-card-phim-6");
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-grid-card-phim-6") << "Down from the last row left the grid";
    // Repeated from card 7, so both cards of the short row are shown to hold the focus.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-grid-card-phim-7");
    // Up still climbs to the filters, Left still reaches the list.
    press(Qt::Key_Up);
    // Two presses: from card 7 to the first row, then out to the filters.
    press(Qt::Key_Up);
    EXPECT_TRUE(focusName().startsWith("tv-genre-filter-")) << focusName().toStdString();
    press(Qt::Key_Down);
    press(Qt::Key_Left);
    // How many presses it takes depends on the card Down landed on. The loop ends as soon as the
    // focus leaves the grid, and the limit of six keeps it from running on if it does not.
    for (int i = 0; i < 6 && focusName().startsWith("tv-grid-card-"); ++i)
        press(Qt::Key_Left);
    EXPECT_TRUE(focusName().startsWith("tv-genre-")) << focusName().toStdString();
}

TEST_F(TvGenresViewTest, FocusHeldElsewhereStaysThere) {
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    open({}, true);
    // Row 0 existing means the list is ready, the moment at which it would otherwise take the
    // focus.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("tv-genre-0") != nullptr; }));
    // Leaves time for a late grab of the focus, which no condition could wait for.
    kxtest::runFor(300);
    fixture->settle();
    EXPECT_EQ(focusName(), "sidebar-stand-in") << "the category list does not take the focus";
}

TEST_F(TvGenresViewTest, GridAsksOnceForMoreWithPlaceholdersMeanwhile) {
    // Twelve of 30 titles leave more to load, and with five columns the cells built at the start
    // are already far enough along to ask for page 2.
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 12, 30)), 1);
    DevReply slow = DevReply::json(tvGenresPage(2, 12, 30));
    // Holds the second page back so that the placeholders and the request count can be looked at
    // while it is under way.
    slow.delayMs = 800;
    service->script("GET", "/api/v1/movies", slow, 1);
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("loadingMore").toBool(); }));
    fixture->settle(5000);
    EXPECT_EQ(sent().size(), 2) << "one request however many cells asked";
    EXPECT_EQ(sent().last().queryItemValue("page"), "2");
    qsizetype placeholders = 0;
    // Searches the whole window breadth first and adds one for each visible placeholder.
    QList<QQuickItem*> pending{fixture->view().contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        placeholders += item->objectName() == "tv-grid-placeholder" && item->isVisible();
        pending += item->childItems();
    }
    // Five placeholders, as many as the grid has columns.
    EXPECT_EQ(placeholders, 5);
    // Lets the slow answer come in before the test ends, which also shows that the loading flag
    // clears again.
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("loadingMore").toBool(); }));
}

TEST_F(TvGenresViewTest, EmptyFilteredPageAsksTheNext) {
    // The service does not filter by origin: page 1 holds only Japanese titles.
    QJsonObject page1 = tvGenresPage(1, 12, 36, "Nhật Bản");
    // Without the filters object the client takes the page as unfiltered and sorts out the origins
    // itself.
    page1.remove("filters");
    QJsonObject page2 = tvGenresPage(2, 12, 36, "Trung Quốc");
    page2.remove("filters");
    // The page opens on an ordinary answer, so that the later steps start from a settled list.
    service->script("GET", "/api/v1/movies", DevReply::json(tvGenresPage(1, 3, 3)));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown() == "cards"; }));
    // The opening script has no count and would go on answering, so it is cleared before the two
    // single pages are set up.
    service->clearScripts();
    service->script("GET", "/api/v1/movies", DevReply::json(page1), 1);
    service->script("GET", "/api/v1/movies", DevReply::json(page2), 1);
    // Filter 1 asks for Chinese titles. All twelve of page 1 are dropped on the client, leaving no
    // cell whose building could ask for more, so the list itself must go on to page 2 while the
    // total of 36 says there is more.
    QMetaObject::invokeMethod(state(), "chooseFilter", Q_ARG(int, 1));
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("cards").toList().isEmpty(); }));
    // The cards shown come from page 2, and the empty first page has not left the view in its
    // empty state.
    EXPECT_EQ(sent().last().queryItemValue("page"), "2");
    EXPECT_EQ(shown(), "cards");
}

TEST_F(TvGenresViewTest, FailedResultsShowThePanel) {
    // Scripted without a count, so a repeated request would meet the same error and the panel
    // would stay.
    service->script("GET", "/api/v1/movies", DevReply::error(500, "BOOM", "Lỗi máy chủ."));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown() == "error"; }));
    fixture->settle();
    fixture->grab("tv_genres_error.png");
}

}  // namespace
