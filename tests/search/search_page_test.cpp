// The search page on phone and desktop against the stand-in service: the page bar and
// its page numbers, the recent section, the result states, loading more, the stories
// section, and the sidebar's search opening the page.
#include "../catalog/catalog_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_exception.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/search/recent_searches.h"
#include "features/search/search_pager.h"
#include "features/search/search_screen_state.h"
#include "features/search/search_view_texts.h"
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
#include <QVariantMap>

namespace {

using Kind = kx::SearchPagerButton::Kind;

QList<qint64> searchTestPages(std::initializer_list<qint64> pages) {
    return QList<qint64>(pages);
}

TEST(SearchPageItems, FirstLastAndAroundTheCurrentPage) {
    struct Case {
        qint64 current;
        qint64 total;
        QList<qint64> items;
    };
    const Case cases[] = {
        {3, 7, searchTestPages({1, 2, 3, 4, 5, 6, 7})},
        {1, 8, searchTestPages({1, 2, 0, 8})},
        {4, 8, searchTestPages({1, 2, 3, 4, 5, 0, 8})},
        {6, 8, searchTestPages({1, 0, 5, 6, 7, 8})},
        {5, 9, searchTestPages({1, 0, 4, 5, 6, 0, 9})},
        {8, 8, searchTestPages({1, 0, 7, 8})},
        {0, 10, searchTestPages({1, 0, 10})},
        {11, 10, searchTestPages({1, 0, 10})},
        {1, 0, {}},
        {1, 1, searchTestPages({1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.total);
        EXPECT_EQ(kx::pageItems(c.current, c.total), c.items);
    }
}

TEST(SearchPagerButtons, EdgesAreInertOnTheFirstPageAndEverythingWhileLoading) {
    const QList<kx::SearchPagerButton> first = kx::searchPagerButtons(1, 5, true);
    ASSERT_EQ(first.size(), 9);  // first, previous, 1..5, next, last
    EXPECT_EQ(first[0].label, "Trang đầu");
    EXPECT_TRUE(first[0].dimmed() && !first[0].actionable);
    EXPECT_EQ(first[1].label, "Trang trước");
    EXPECT_TRUE(first[1].dimmed() && !first[1].actionable);
    EXPECT_EQ(first[2].label, "Trang 1");
    EXPECT_TRUE(first[2].active);
    EXPECT_FALSE(first[2].actionable) << "the current page is inert";
    EXPECT_FALSE(first[2].dimmed()) << "but not faded";
    EXPECT_TRUE(first[3].actionable);
    EXPECT_EQ(first[3].target, 2);
    EXPECT_EQ(first[7].label, "Trang sau");
    EXPECT_EQ(first[7].target, 2);
    EXPECT_EQ(first[8].label, "Trang cuối");
    EXPECT_EQ(first[8].target, 5);

    // Out of range pages: nothing points outside 1..total.
    const QList<kx::SearchPagerButton> beyond = kx::searchPagerButtons(11, 10, true);
    EXPECT_FALSE(beyond[beyond.size() - 2].actionable) << "next of 11";
    EXPECT_TRUE(beyond[1].actionable) << "previous of 11 is page 10";
    ASSERT_EQ(beyond[3].kind, Kind::gap);
    EXPECT_FALSE(beyond[3].dimmed());

    for (const kx::SearchPagerButton& b : kx::searchPagerButtons(3, 9, false))
        EXPECT_FALSE(b.actionable) << b.label.toStdString();
}

TEST(SearchViewTexts, MessagesCountsAndTooltips) {
    EXPECT_EQ(kx::searchNoResultsMessage(kx::SearchFilter::airing, "x"),
              "Không có phim nào khớp bộ lọc \"Đang ra\". Thử chọn \"Tất cả\".");
    EXPECT_EQ(kx::searchNoResultsMessage(kx::SearchFilter::all, "naruto"),
              "Không có phim nào khớp với \"naruto\". Thử từ khóa khác.");
    EXPECT_EQ(kx::searchRecentRemoveTooltip("one piece"), "Xóa \"one piece\"");
    EXPECT_EQ(kx::searchStoriesHeader(5), "Truyện (5)");
    EXPECT_EQ(kx::searchStoriesHeader(6), "Truyện (6+)");
    EXPECT_EQ(kx::searchStoriesShownCount(3, true, 300), 2);
    EXPECT_EQ(kx::searchStoriesShownCount(3, true, 0), 3);
    EXPECT_EQ(kx::searchStoriesShownCount(3, false, 300), 3);
    EXPECT_EQ(kx::searchStoriesShownCount(1, true, 300), 1);

    const auto network = kx::searchErrorTexts(std::make_exception_ptr(kx::ApiException("NETWORK", "Không có mạng.")));
    EXPECT_EQ(network.title, "Mất kết nối mạng");
    EXPECT_EQ(network.message, "Không có mạng.");
    EXPECT_TRUE(network.network);
    const auto service = kx::searchErrorTexts(std::make_exception_ptr(kx::ApiException("BOOM", "Lỗi máy chủ.", 500)));
    EXPECT_EQ(service.title, "Không tải được dữ liệu");
    EXPECT_EQ(service.message, "Lỗi máy chủ.");
    const auto other = kx::searchErrorTexts(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(other.title, "Không tải được dữ liệu");
    EXPECT_EQ(other.message, "");
}

// One page of title results as the service sends it.
QJsonObject searchTestPage(qint64 page, qint64 count, qint64 total, qint64 limit = 20) {
    QJsonArray items;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 n = (page - 1) * limit + i + 1;
        items.append(QJsonObject{{"id", QString::number(n)},
                                 {"alias", QStringLiteral("phim-%1").arg(n)},
                                 {"title", QStringLiteral("Phim mẫu %1").arg(n)},
                                 {"country", n % 2 ? "Trung Quốc" : "Nhật Bản"},
                                 {"totalEpisodes", "12"},
                                 {"status", n % 3 ? 1 : 2}});
    }
    return QJsonObject{{"items", items}, {"page", page}, {"limit", limit}, {"total", total}};
}

QJsonObject searchTestStories(int count) {
    QJsonArray items;
    for (int i = 1; i <= count; ++i) {
        items.append(QJsonObject{{"slug", QStringLiteral("truyen-%1").arg(i)},
                                 {"title", QStringLiteral("Truyện mẫu %1").arg(i)},
                                 {"author", "Tác giả"},
                                 {"chapterCount", 120},
                                 {"audioChapterCount", i % 2}});
    }
    return QJsonObject{{"items", items}, {"page", 1}, {"limit", 6}, {"total", count}};
}

class SearchPageTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    std::vector<kx::Override> serviceOverrides() {
        return {kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)};
    }

    // The search page alone on a device, with the route's query when given.
    void open(kx::DeviceKind kind, QSize size, const QVariantMap& properties = {}) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();  // it puts back the container that was global before it
        scope = std::make_unique<kxtest::DeviceScope>(kind, false, serviceOverrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/search/SearchScreen.qml")), properties))
            << fixture->errors().toStdString();
        // The layout switch may build a body before the window has its size: let the
        // one it dropped go, so that lookups see only the body shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(state());
    }

    QObject* state() const { return fixture->root()->property("searchState").value<QObject*>(); }
    QString shown() const { return state()->property("resultsView").toString(); }
    QQuickItem* find(const char* name) const { return fixture->find(QString::fromLatin1(name)); }
    bool visible(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    void click(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name;
        kxtest::clickItem(&fixture->view(), item);
    }
    bool waitFor(const QString& view) {
        return kxtest::runUntil([&] { return shown() == view; });
    }
    // The alerts a reader is told now, in the tree's order.
    QStringList alerts() const {
        QStringList told;
        for (QAccessibleInterface* node : kxtest::readableWithRole(
                 QAccessible::queryAccessibleInterface(&fixture->view()), QAccessible::AlertMessage))
            told << node->text(QAccessible::Name);
        return told;
    }
    QStringList pagesAsked() const {
        QStringList pages;
        for (const devservice::DevRequest& request : service->requestsTo("/api/v1/search"))
            pages.append(request.query.queryItemValue("page"));
        return pages;
    }
    void seedRecent(const QStringList& oldestFirst) {
        for (const QString& entry : oldestFirst)
            kxtest::await(scope->container().notifier(kx::recentSearchesProvider).add(entry));
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(SearchPageTest, DesktopPageBarAsksThePageAndGoesBackToTheTop) {
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(1, 20, 95)), 1);
    devservice::DevReply third = devservice::DevReply::json(searchTestPage(3, 20, 95));
    third.delayMs = 600;
    service->script("GET", "/api/v1/search", third, 1);
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(2, 20, 95)), 1);
    service->script("GET", "/api/v1/stories", devservice::DevReply::json(searchTestStories(6)));
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "phim"}});
    ASSERT_TRUE(waitFor("cards"));
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-story-truyen-6"); }));
    fixture->settle();

    EXPECT_EQ(find("search-stories-header")->property("text").toString(), "Truyện (6+)");
    QQuickItem* story = find("search-story-truyen-1");
    EXPECT_EQ(kxtest::attached(story, "Accessible.name").toString(), "Truyện Truyện mẫu 1");
    ASSERT_TRUE(visible("search-pager"));
    for (const char* name : {"search-pager-number-1", "search-pager-number-5", "search-pager-next", "search-pager-last"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(find("search-pager-gap")) << "five pages need no gap";
    EXPECT_EQ(kxtest::attached(find("search-pager-first"), "Accessible.name").toString(), "Trang đầu");
    EXPECT_DOUBLE_EQ(find("search-pager-first")->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(find("search-pager-previous")->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(find("search-pager-number-1")->opacity(), 1.0);
    EXPECT_TRUE(kxtest::attached(find("search-pager-number-1"), "Accessible.selected").toBool());
    fixture->grab("search_desktop_results.png");

    // A window tall enough for the whole list: the bar shows without scrolling (scrolling
    // near the end would append the next page), and the inert buttons do nothing.
    fixture->view().resize(1280, 2600);
    fixture->settle();
    ASSERT_TRUE(visible("search-pager"));
    fixture->grab("search_desktop_page_bar.png");
    click("search-pager-first");
    click("search-pager-previous");
    click("search-pager-number-1");
    kxtest::runFor(100);
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));

    click("search-pager-number-3");
    ASSERT_TRUE(kxtest::runUntil([&] { return pagesAsked().size() == 2; }));
    EXPECT_EQ(pagesAsked().last(), "3");
    kxtest::runFor(50);
    ASSERT_TRUE(state()->property("loading").toBool());
    for (const QVariant& button : state()->property("pagerButtons").toList())
        EXPECT_FALSE(button.toMap().value("actionable").toBool()) << "the bar waits for the page";
    EXPECT_TRUE(find("search-result-phim-1")) << "the earlier page stays until the new one arrives";
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->property("loading").toBool(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return find("search-result-phim-41") != nullptr; }));

    // From a scrolled list another page starts at the top.
    fixture->view().resize(1280, 800);
    fixture->settle();
    QQuickItem* list = find("search-results-list");
    list->setProperty("contentY", 100);
    ASSERT_TRUE(QMetaObject::invokeMethod(find("search-pager"), "page", Q_ARG(int, 2)));
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 0) << "the list goes back to its top";
    ASSERT_TRUE(kxtest::runUntil([&] { return pagesAsked().size() == 3; }));
    EXPECT_EQ(pagesAsked().last(), "2");
}

TEST_F(SearchPageTest, OnePageOfResultsHasNoBarAndMarkupShowsAsText) {
    QJsonObject page = searchTestPage(1, 1, 1);
    QJsonArray items = page["items"].toArray();
    QJsonObject card = items[0].toObject();
    card["title"] = "<b>X</b>";
    items[0] = card;
    page["items"] = items;
    service->script("GET", "/api/v1/search", devservice::DevReply::json(page));
    QJsonObject stories = searchTestStories(1);
    QJsonArray storyItems = stories["items"].toArray();
    QJsonObject first = storyItems[0].toObject();
    first["title"] = "<i>Y</i>";
    first["author"] = "<u>Z</u>";
    storyItems[0] = first;
    stories["items"] = storyItems;
    service->script("GET", "/api/v1/stories", devservice::DevReply::json(stories));
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "xx"}});
    ASSERT_TRUE(waitFor("cards"));
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-story-truyen-1"); }));
    fixture->settle();

    EXPECT_FALSE(visible("search-pager"));
    EXPECT_EQ(find("search-count")->property("text").toString(), "1 kết quả cho \"xx\"");
    QQuickItem* poster = find("search-result-phim-1");
    ASSERT_TRUE(poster);
    for (QQuickItem* text : poster->findChildren<QQuickItem*>()) {
        if (text->objectName() == "kx-poster-title") {
            EXPECT_EQ(text->property("text").toString(), "<b>X</b>");
            EXPECT_EQ(text->property("textFormat").toInt(), 0) << "plain text";
        }
    }
    QQuickItem* title = find("search-story-title");
    EXPECT_EQ(title->property("text").toString(), "<i>Y</i>");
    EXPECT_EQ(title->property("textFormat").toInt(), 0);
    EXPECT_EQ(find("search-story-meta")->property("text").toString(), "<u>Z</u> · 120 chương · có audio");
    // The meta line is read too, as the story button's description.
    QAccessibleInterface* story = QAccessible::queryAccessibleInterface(find("search-story-truyen-1"));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->text(QAccessible::Name), "Truyện <i>Y</i>");
    EXPECT_EQ(story->text(QAccessible::Description), "<u>Z</u> · 120 chương · có audio");
}

TEST_F(SearchPageTest, OneLetterShowsTheRecentSectionWithoutAsking) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", " a "}});
    kxtest::runFor(200);
    EXPECT_EQ(state()->property("committedQuery").toString(), "a");
    EXPECT_TRUE(visible("search-recent-section"));
    EXPECT_TRUE(visible("search-recent-hint"));
    EXPECT_EQ(find("search-recent-hint")->property("text").toString(), "Nhập ít nhất 2 ký tự để tìm phim hoặc truyện");
    EXPECT_FALSE(visible("search-stories-section"));
    EXPECT_TRUE(service->requestsTo("/api/v1/search").isEmpty());
    EXPECT_TRUE(service->requestsTo("/api/v1/stories").isEmpty());
    QQuickItem* input = find("kx-text-field-input");
    EXPECT_EQ(input->property("text").toString(), " a ");
    EXPECT_EQ(kxtest::attached(input, "Accessible.name").toString(), "Tìm phim và truyện");
    EXPECT_EQ(input->property("placeholderText").toString(), "Tên phim, truyện, tác giả, thể loại");
}

TEST_F(SearchPageTest, AFilterWithoutMatchesOffersToClearIt) {
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(1, 0, 0)));
    service->script("GET", "/api/v1/stories", devservice::DevReply::json(searchTestStories(0)));
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "zz"}});
    ASSERT_TRUE(waitFor("empty"));
    QQuickItem* empty = find("search-no-results");
    EXPECT_EQ(empty->property("message").toString(), "Không có phim nào khớp với \"zz\". Thử từ khóa khác.");
    // A search that ends with nothing is told, not only drawn.
    EXPECT_TRUE(alerts().contains("Không tìm thấy. Không có phim nào khớp với \"zz\". Thử từ khóa khác."))
        << alerts().join(" | ").toStdString();
    EXPECT_FALSE(find("kx-empty-action") && find("kx-empty-action")->isVisible());

    click("search-filter-3");
    ASSERT_EQ(state()->property("filter").toInt(), 3);
    ASSERT_TRUE(waitFor("empty"));
    fixture->settle();
    EXPECT_EQ(find("search-no-results")->property("message").toString(),
              "Không có phim nào khớp bộ lọc \"Đang ra\". Thử chọn \"Tất cả\".");
    EXPECT_TRUE(alerts().contains("Không tìm thấy. Không có phim nào khớp bộ lọc \"Đang ra\". Thử chọn \"Tất cả\"."))
        << alerts().join(" | ").toStdString();
    QQuickItem* action = find("kx-empty-action");
    ASSERT_TRUE(action && action->isVisible());
    EXPECT_EQ(action->property("label").toString(), "Xóa bộ lọc");
    fixture->grab("search_desktop_filtered_empty.png");
    kxtest::clickItem(&fixture->view(), action);
    EXPECT_EQ(state()->property("filter").toInt(), 0);
}

TEST_F(SearchPageTest, ClearingBringsBackTheRecentSectionAndARowSearchesAgain) {
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "an"}});
    seedRecent({"one piece", "naruto"});
    ASSERT_TRUE(waitFor("cards"));
    fixture->settle();

    // The page commits on a real timer: what shows before the commit is checked at once,
    // and the pause by when the section appears, never earlier than the delay after the
    // press (a busy machine only makes it later).
    QElapsedTimer sinceClear;
    sinceClear.start();
    click("kx-clear-text");
    QQuickItem* input = find("kx-text-field-input");
    EXPECT_EQ(input->property("text").toString(), "");
    EXPECT_EQ(shown(), "cards") << "the earlier results stay during the pause";
    EXPECT_FALSE(visible("search-recent-section"));
    EXPECT_EQ(state()->property("committedQuery").toString(), "an");
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-recent-section"); }));
    EXPECT_GE(sinceClear.elapsed(), kx::SearchScreenState::commitDelay.count());
    fixture->settle();
    EXPECT_EQ(find("search-recent-row-0")->property("semanticsLabel").toString(), "naruto");
    EXPECT_EQ(find("search-recent-remove")->property("label").toString(), "Xóa \"naruto\"");
    fixture->grab("search_desktop_recent.png");

    click("search-recent-row-1");
    EXPECT_EQ(input->property("text").toString(), "one piece");
    EXPECT_EQ(input->property("cursorPosition").toInt(), 9);
    EXPECT_EQ(state()->property("committedQuery").toString(), "one piece");
    EXPECT_TRUE(waitFor("cards") || waitFor("empty"));
    ASSERT_TRUE(kxtest::runUntil([&] {
        return scope->container().read(kx::recentSearchesProvider).valueOr({}) == QStringList({"one piece", "naruto"});
    }));

    // Removing and clearing go through the list.
    click("kx-clear-text");
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-recent-section"); }));
    click("search-recent-remove");
    ASSERT_TRUE(kxtest::runUntil([&] {
        return scope->container().read(kx::recentSearchesProvider).valueOr({}) == QStringList({"naruto"});
    }));
    fixture->settle();
    click("search-recent-clear");
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-recent-hint"); }));
}

TEST_F(SearchPageTest, DesktopRetryAsksTheFailedFirstPageAgain) {
    service->script("GET", "/api/v1/search", devservice::DevReply::error(500, "BOOM", "Lỗi máy chủ."), 1);
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(1, 3, 3)), 1);
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "an"}});
    ASSERT_TRUE(waitFor("error"));
    fixture->settle();
    QQuickItem* error = find("search-error");
    EXPECT_EQ(error->property("title").toString(), "Không tải được dữ liệu");
    EXPECT_EQ(error->property("message").toString(), "Lỗi máy chủ.");
    click("kx-error-retry");
    ASSERT_TRUE(waitFor("cards"));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
}

TEST_F(SearchPageTest, PhoneLoadsMoreNearTheEndAndRetriesTheFailedPage) {
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(1, 20, 60)), 1);
    service->script("GET", "/api/v1/search", devservice::DevReply::error(500, "BOOM", "Lỗi máy chủ."), 1);
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(2, 20, 60)), 1);
    service->script("GET", "/api/v1/stories", devservice::DevReply::json(searchTestStories(2)));
    open(kx::DeviceKind::phone, QSize(600, 900), {{"q", "an"}});
    ASSERT_TRUE(waitFor("cards"));
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-story-truyen-2"); }));
    fixture->settle();
    EXPECT_EQ(pagesAsked(), QStringList({"1"})) << "a full first page asks nothing more";
    fixture->grab("search_phone_results.png");

    QQuickItem* list = find("search-results-list");
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("failed").toBool(); }))
        << pagesAsked().join(",").toStdString() << " contentY " << list->property("contentY").toDouble() << " of "
        << list->property("contentHeight").toDouble();
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    fixture->settle();
    ASSERT_TRUE(visible("search-more-retry"));
    EXPECT_EQ(find("search-more-retry")->property("label").toString(), "Không tải thêm được. Thử lại");
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    fixture->settle();
    click("search-more-retry");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->property("cards").toList().size() == 40; }));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2", "2"}));
}

TEST_F(SearchPageTest, PhoneStoriesWithTheKeyboardUpAndFailingStories) {
    service->script("GET", "/api/v1/search", devservice::DevReply::json(searchTestPage(1, 4, 4)));
    service->script("GET", "/api/v1/stories", devservice::DevReply::json(searchTestStories(3)), 1);
    open(kx::DeviceKind::phone, QSize(600, 900), {{"q", "an"}, {"keyboardInset", 300}});
    ASSERT_TRUE(waitFor("cards"));
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-story-truyen-1"); }));
    EXPECT_EQ(find("search-stories-header")->property("text").toString(), "Truyện (2)");
    EXPECT_TRUE(visible("search-story-truyen-2"));
    EXPECT_FALSE(find("search-story-truyen-3"));
    fixture->root()->setProperty("keyboardInset", 0);
    ASSERT_TRUE(kxtest::runUntil([&] { return find("search-story-truyen-3") != nullptr; }));
    EXPECT_EQ(find("search-stories-header")->property("text").toString(), "Truyện (3)");

    // Another query whose stories fail: no section, the titles still show.
    service->script("GET", "/api/v1/stories", devservice::DevReply::error(500, "BOOM", "Lỗi máy chủ."));
    QMetaObject::invokeMethod(state(), "pickRecent", Q_ARG(QString, "bleach"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/stories").size() == 2; }));
    ASSERT_TRUE(waitFor("cards"));
    kxtest::runFor(100);
    EXPECT_FALSE(visible("search-stories-section"));
    EXPECT_TRUE(visible("search-grid"));
}

TEST_F(SearchPageTest, LoadingStatesAndThePhoneRecentSection) {
    devservice::DevReply slow = devservice::DevReply::json(searchTestPage(1, 3, 3));
    slow.delayMs = 1500;
    service->script("GET", "/api/v1/search", slow);
    open(kx::DeviceKind::desktop, QSize(1280, 800), {{"q", "an"}});
    ASSERT_TRUE(waitFor("loading"));
    EXPECT_TRUE(visible("search-loading"));
    EXPECT_EQ(find("search-loading")->property("label").toString(), "Đang tải");
    fixture->grab("search_desktop_loading.png");
    fixture.reset();

    open(kx::DeviceKind::phone, QSize(600, 900), {{"q", "an"}});
    ASSERT_TRUE(waitFor("loading"));
    EXPECT_TRUE(visible("search-loading"));
    fixture->grab("search_phone_loading.png");
    fixture.reset();

    open(kx::DeviceKind::phone, QSize(600, 900));
    seedRecent({"one piece", "naruto", "kiếm khách sương mù"});
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("search-recent-row-2"); }));
    EXPECT_EQ(find("search-title")->property("text").toString(), "Tìm kiếm");
    fixture->grab("search_phone_recent.png");
}

// The phone page opened without a query puts the focus in its field, so typing starts at
// once; with a query its results show without the keyboard, and the desktop page leaves
// the focus to the shell.
TEST_F(SearchPageTest, ThePhoneFieldTakesTheFocusOnArrivalWithoutAQuery) {
    struct Case {
        kx::DeviceKind kind;
        QSize size;
        QVariantMap properties;
        bool focused;
    };
    const QList<Case> cases{
        {kx::DeviceKind::phone, QSize(480, 844), {}, true},
        {kx::DeviceKind::phone, QSize(480, 844), {{"q", "an"}}, false},
        {kx::DeviceKind::desktop, QSize(1280, 800), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        SCOPED_TRACE(c.properties.value("q").toString().toStdString());
        open(c.kind, c.size, c.properties);
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        fixture->settle();
        QQuickItem* field = find("search-field");
        ASSERT_TRUE(field);
        QQuickItem* focused = fixture->view().activeFocusItem();
        EXPECT_EQ(focused && (focused == field || field->isAncestorOf(focused)), c.focused);
        if (c.focused)
            fixture->grab("search_phone_arrival_focus.png");
    }
}

// The desktop app's router view over the stand-in service, signed in.
class SearchFromSidebarTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(SearchFromSidebarTest, CtrlKATitleAndEnterOpenThePageWithResults) {
    kx::applyAppFont();
    scope = std::make_unique<kxtest::DeviceScope>(
        kx::DeviceKind::desktop, false,
        std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            routertest::sessionStartingAs(routertest::signedInUser()),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(kx::ConfigFeatures{}))});
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "SearchAppFrame.qml"))) << fixture->errors().toStdString();
    QWindow* window = &fixture->view();
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("kx-sidebar-search") != nullptr; }));
    fixture->settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto search = [&](const QString& text) {
        kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
        QQuickItem* field = fixture->find("kx-sidebar-search");
        QQuickItem* focused = fixture->view().activeFocusItem();
        ASSERT_TRUE(field && focused && (field == focused || field->isAncestorOf(focused)));
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &press);
        }
        kxtest::pressKey(window, Qt::Key_Return);
    };
    auto page = [&]() -> QObject* {
        QQuickItem* screen = fixture->find("search-screen");
        return screen ? screen->property("searchState").value<QObject*>() : nullptr;
    };

    search("an");
    ASSERT_TRUE(kxtest::runUntil([&] { return page() && page()->property("resultsView").toString() == "cards"; }));
    EXPECT_EQ(scope->container().read(kx::routerProvider)->location(), "/tim-kiem?q=an");
    EXPECT_EQ(page()->property("committedQuery").toString(), "an");
    fixture->settle();

    // A new search while the page is open replaces its field and query.
    QQuickItem* sidebarField = fixture->find("kx-sidebar-search");
    ASSERT_TRUE(sidebarField);
    sidebarField->setProperty("text", QString());
    search("kiếm");
    ASSERT_TRUE(kxtest::runUntil([&] { return page() && page()->property("committedQuery").toString() == "kiếm"; }));
    EXPECT_EQ(page()->property("text").toString(), "kiếm");
}

}  // namespace
