// The free HD TV catalogue and title page at 1280 × 720 over the stand-in service: the
// TV icon's SVG text, the next page brought by cells near the end, the empty catalogue,
// the title page's servers, ranges, counts and cells, a retry that keeps what is shown,
// the first focus, and the screens.
#include "device_scope.h"
#include "features/free_hd/tv_fh_icon.h"
#include "features/free_hd/tv_free_hd_detail_state.h"
#include "features/free_hd/tv_free_hd_list_state.h"
#include "free_hd_pages_service.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/icons/icon_renderer.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QQuickItem>

namespace {

// ---------------------------------------------------------------- icon

TEST(TvFhIcon, WritesTheColourInLowerCaseWithoutAlphaAndTheFilledAndStrokedTexts) {
    for (const auto& [argb, text] : {std::pair{0xFF0A0F0Cu, "#0a0f0c"}, std::pair{0x80ABCDEFu, "#abcdef"},
                                     std::pair{0xFF000001u, "#000001"}})
        EXPECT_EQ(kx::tvFhColorText(QColor::fromRgba(argb)), text);

    const QString square = "M4 4h16v16H4z";
    EXPECT_EQ(kx::tvFhIconSvg(square, QColor::fromRgba(0xFF0A0F0C), true),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M4 4h16v16H4z" fill="#0a0f0c"/></svg>)");
    EXPECT_EQ(kx::tvFhIconSvg(square, QColor::fromRgba(0xFFE9C04F), false),
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#e9c04f" stroke-width="2" )"
              R"(stroke-linecap="round" stroke-linejoin="round"><path d="M4 4h16v16H4z"/></svg>)");

    // Drawn: the filled square covers its middle, the stroked one only its outline.
    const QSize size(48, 48);
    const QImage filled = kx::renderTintedIcon(kx::tvFhIconSvg(square, Qt::white, true), size, Qt::white);
    const QImage stroked = kx::renderTintedIcon(kx::tvFhIconSvg(square, Qt::white, false), size, Qt::white);
    EXPECT_EQ(qAlpha(filled.pixel(24, 24)), 255);
    EXPECT_EQ(qAlpha(stroked.pixel(24, 24)), 0);
    EXPECT_EQ(qAlpha(stroked.pixel(8, 24)), 255);  // on the left edge, x = 4 of 24
}

// ---------------------------------------------------------------- list

class TvFreeHdListTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        container = std::make_unique<kx::ProviderContainer>(overrides());
    }
    bool settled() {
        return kxtest::runUntil([&] {
            const auto s = state.list();
            return !s.loading && !s.loadingMore;
        });
    }
    int pageRequests(const char* page) const {
        int n = 0;
        for (const auto& request : listRequests())
            n += request.queryValue("page") == page ? 1 : 0;
        return n;
    }
    std::unique_ptr<kx::ProviderContainer> container;
    kx::TvFreeHdListState state;
};

TEST_F(TvFreeHdListTest, BuildingAnyOfTheLastEightCellsAsksForPageTwoOnceWithFourPlaceholders) {
    state.open(*container, nullptr);
    ASSERT_TRUE(settled());
    ASSERT_EQ(state.cards().size(), 24);
    EXPECT_EQ(state.cellCount(), 24);
    ASSERT_TRUE(state.canLoadMore());
    // The whole catalogue: no search text, the phone's appended pages.
    ASSERT_EQ(listRequests().size(), 1);
    EXPECT_FALSE(listRequests()[0].query.hasQueryItem("q"));
    service->clearLog();

    state.cellBuilt(15);  // the ninth from the end
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());

    // The in-process service can answer within one turn of the loop: note what each
    // change shows rather than polling for the loading state.
    bool sawLoading = false;
    int cellsWhileLoading = 0;
    QObject watcher;  // ends the connection with this test's locals
    QObject::connect(&state, &kx::TvFreeHdListState::changed, &watcher, [&] {
        if (state.loadingMore() && !sawLoading) {
            sawLoading = true;
            cellsWhileLoading = state.cellCount();
        }
    });
    for (const int index : {16, 20, 23, 23})
        state.cellBuilt(index);
    // Scheduled, not run while the cell is being built.
    EXPECT_FALSE(state.loadingMore());
    ASSERT_TRUE(kxtest::runUntil([&] { return sawLoading; }));
    EXPECT_EQ(cellsWhileLoading, 24 + 4);
    state.cellBuilt(27);
    ASSERT_TRUE(settled());
    kxtest::runFor(100);
    EXPECT_EQ(pageRequests("2"), 1);
    EXPECT_EQ(listRequests().size(), 1);
    EXPECT_EQ(state.cards().size(), 40);
    EXPECT_EQ(state.cellCount(), 40);

    // Every title shown: the last cells ask for nothing more.
    service->clearLog();
    EXPECT_FALSE(state.canLoadMore());
    state.cellBuilt(39);
    kxtest::runFor(100);
    EXPECT_TRUE(listRequests().isEmpty());
}

TEST_F(TvFreeHdListTest, ACardTakesThePosterBeforeTheThumbAndTheSearchBoxOpensTheSearchPage) {
    kx::Router& router = *container->read(kx::routerProvider);
    router.go("/hoat-hinh");
    state.open(*container, &router);
    ASSERT_TRUE(settled());
    const QVariantMap first = state.cards().first().toMap();
    EXPECT_TRUE(first["image"].toString().contains("/media/banners/")) << first["image"].toString().toStdString();
    const QString slug = first["slug"].toString();
    // The colour under the picture goes round six by position.
    for (const auto& [index, colour] : {std::pair{0, "#2A2140"}, std::pair{1, "#1E2A3A"}, std::pair{5, "#1A2A30"},
                                        std::pair{6, "#2A2140"}})
        EXPECT_EQ(state.cards()[index].toMap()["placeholder"].toString(), colour) << index;

    state.openSearch();
    EXPECT_EQ(router.location(), "/tim-kiem");
    ASSERT_TRUE(router.pop());
    state.openCard(slug);
    EXPECT_EQ(router.location(), "/hoat-hinh/" + slug);
}

class TvFreeHdViewTest : public kxtest::FreeHdPagesTest {
protected:
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }
    void show(const char* file, const QVariantMap& properties = {}) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, overrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/free_hd/tv/%1.qml").arg(file)), properties))
            << fixture->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture->view()));
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    int visibleNamed(const QString& name) const {
        int n = 0;
        QList<QQuickItem*> pending{fixture->view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (item->objectName() == name && item->isVisible())
                ++n;
            pending.append(item->childItems());
        }
        return n;
    }
    bool picturesShown() { return kxtest::freeHdPicturesShown(*fixture); }
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

// A page of the catalogue as the service gives it: `count` plain titles from `first`.
QJsonObject tvFhListPage(int first, int count, int page) {
    QJsonArray items;
    for (int i = first; i < first + count; ++i)
        items.append(QJsonObject{{"slug", QStringLiteral("phim-%1").arg(i)}, {"name", QStringLiteral("Phim %1").arg(i)}});
    return {{"items", items}, {"page", page}, {"limit", 24}, {"total", 40}};
}

TEST_F(TvFreeHdViewTest, TheGridShowsFourColumnsOf169CellsAndFourPlaceholdersWhileThePageLoads) {
    // Page 2 arrives late, so its placeholders can be seen.
    service->script("GET", "/api/v1/hoat-hinh", devservice::DevReply::json(tvFhListPage(1, 24, 1)), 1);
    devservice::DevReply late = devservice::DevReply::json(tvFhListPage(25, 16, 2));
    late.delayMs = 1500;
    service->script("GET", "/api/v1/hoat-hinh", late, 1);
    show("TvFreeHdListView");
    ASSERT_FALSE(HasFatalFailure());
    auto* list = fixture->root()->property("listState").value<kx::TvFreeHdListState*>();
    ASSERT_NE(list, nullptr);
    QQuickItem* first = nullptr;
    QQuickItem* second = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        first = fixture->find("tv-freehd-card-phim-1");
        second = fixture->find("tv-freehd-card-phim-2");
        return first && second;
    }));
    const qreal cellWidth = (1280 - 96 - 12 - 60) / 4.0;
    EXPECT_NEAR(first->width(), cellWidth, 0.01);
    EXPECT_NEAR(second->mapToScene({0, 0}).x() - first->mapToScene({0, 0}).x(), cellWidth + 20, 0.01);
    EXPECT_NEAR(first->height(), cellWidth * 9 / 16 + 52, 0.01);
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-freehd-card-phim-1"; })) << focusName().toStdString();

    // The cells built reach the last eight: page 2 is asked for once, four placeholders
    // after the cards meanwhile.
    ASSERT_TRUE(kxtest::runUntil([&] { return list->loadingMore(); }));
    EXPECT_EQ(list->cellCount(), 28);
    QQuickItem* grid = fixture->find("tv-freehd-grid");
    ASSERT_NE(grid, nullptr);
    grid->setProperty("contentY", grid->property("contentHeight").toDouble());
    EXPECT_TRUE(kxtest::runUntil([&] { return visibleNamed("tv-freehd-more-skeleton") == 4; }));
    // Scrolled rows are cut at the grid's top, which lies below the search field.
    QQuickItem* search = fixture->find("tv-freehd-search");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(grid->clip());
    EXPECT_GE(grid->mapToScene({0, 0}).y(), search->mapToScene({0, search->height()}).y());
    ASSERT_TRUE(kxtest::runUntil([&] { return list->cards().size() == 40; }));
    kxtest::runFor(200);
    int pageTwo = 0;
    for (const auto& request : listRequests())
        pageTwo += request.queryValue("page") == "2" ? 1 : 0;
    EXPECT_EQ(pageTwo, 1);
    EXPECT_EQ(visibleNamed("tv-freehd-more-skeleton"), 0);
}

TEST_F(TvFreeHdViewTest, AnEmptyCatalogueSaysChuaCoPhim) {
    writeTitles({});
    show("TvFreeHdListView");
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* empty = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        empty = fixture->find("tv-freehd-empty");
        return empty && empty->isVisible();
    }));
    EXPECT_EQ(empty->property("title").toString(), "Chưa có phim");
    EXPECT_EQ(empty->property("message").toString(), "Thử chọn tab hoặc quốc gia khác.");
}

// ---------------------------------------------------------------- detail

QJsonObject tvFhTitle(const char* slug, const QJsonArray& servers, const QJsonObject& more = {}) {
    QJsonObject title{{"slug", slug},
                      {"name", "Hành Giả Vân Tập"},
                      {"originName", "云集行者"},
                      {"year", 2023},
                      {"country", "trung-quoc"},
                      {"quality", "FHD"},
                      {"language", "Vietsub"},
                      {"description", "Một hành trình hoạt hình đầy màu sắc qua những vùng đất xa xôi, nơi các hành giả "
                                      "thử thách bản thân, kết bạn và đối đầu với những thế lực bí ẩn. Câu chuyện trải dài "
                                      "qua nhiều mùa, mỗi tập là một chặng đường mới đầy bất ngờ, với những trận chiến "
                                      "nảy lửa và những phút giây bình yên bên đống lửa trại dưới bầu trời sao."},
                      {"genres", QJsonArray{"Tiên hiệp", "Hành động", "Phiêu lưu"}},
                      {"servers", servers}};
    for (auto it = more.begin(); it != more.end(); ++it)
        title.insert(it.key(), it.value());
    return title;
}

QJsonObject tvFhServer(const char* name, const QJsonValue& episodes) {
    return {{"name", name}, {"episodes", episodes}};
}

QJsonArray tvFhDetailTitles() {
    return {
        tvFhTitle("ba-may-chu", {tvFhServer("Vietsub #1", 120), tvFhServer("Trống", 0), tvFhServer("Thuyết minh", 30)},
                  {{"totalEpisodes", 24}, {"app4k", "hanh-gia"}}),
        tvFhTitle("may-chu-rong", {tvFhServer("A", 0), tvFhServer("B", 0)}, {{"episodes", QJsonArray{"01", "02", "03"}}}),
        tvFhTitle("loi-tap", {}, {{"episodesError", true}}),
        tvFhTitle("khong-tap", {}),
    };
}

QStringList tvFhLabels(const QVariantList& chips) {
    QStringList labels;
    for (const QVariant& chip : chips)
        labels << chip.toMap()["label"].toString();
    return labels;
}

class TvFreeHdDetailTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        writeTitles(tvFhDetailTitles());
        container = std::make_unique<kx::ProviderContainer>(overrides());
    }
    void open(kx::TvFreeHdDetailState& page, const QString& slug, kx::Router* router = nullptr) {
        page.setSlug(slug);
        page.open(*container, router);
        ASSERT_TRUE(kxtest::runUntil([&] { return page.bodyView() != "skeleton"; })) << slug.toStdString();
    }
    std::unique_ptr<kx::ProviderContainer> container;
};

TEST_F(TvFreeHdDetailTest, OnlyServersWithEpisodesCountAndTheLastRangeOfTheServerInForceOpens) {
    kx::TvFreeHdDetailState page;
    open(page, "ba-may-chu");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tvFhLabels(page.serverChips()), QStringList({"Vietsub #1", "Thuyết minh"}));
    EXPECT_TRUE(page.serverChips()[0].toMap()["selected"].toBool());
    EXPECT_EQ(tvFhLabels(page.rangeChips()), QStringList({"1–50", "51–100", "101–120"}));
    EXPECT_TRUE(page.rangeChips()[2].toMap()["selected"].toBool());
    QVariantList cells = page.cells();
    ASSERT_EQ(cells.size(), 20);
    EXPECT_EQ(cells.first().toMap()["name"], "101");
    int latest = 0;
    for (const QVariant& cell : cells)
        latest += cell.toMap()["latest"].toBool() ? 1 : 0;
    EXPECT_EQ(latest, 1);
    EXPECT_TRUE(cells.last().toMap()["latest"].toBool());
    EXPECT_EQ(cells.last().toMap()["spoken"], "Tập 120");
    // The total is shown whatever its relation to the count.
    EXPECT_EQ(page.countText(), "120/24 tập");
    EXPECT_EQ(page.playLabel(), "Xem tập mới nhất · Tập 120");

    // The second chip is the third server; a picked range goes with a server change.
    page.pickRange(0);
    EXPECT_EQ(page.cells().first().toMap()["name"], "1");
    page.pickServer(1);
    EXPECT_EQ(page.episodeList().size(), 30);
    EXPECT_TRUE(page.rangeChips().isEmpty());  // one range only
    EXPECT_EQ(page.cells().size(), 30);
    EXPECT_EQ(page.countText(), "30/24 tập");
    EXPECT_EQ(page.playLabel(), "Xem tập mới nhất · Tập 30");
}

TEST_F(TvFreeHdDetailTest, WithoutServerEpisodesTheTitlesOwnListShowsAndAnEmptyListTellsWhy) {
    kx::TvFreeHdDetailState own;
    open(own, "may-chu-rong");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(own.serverChips().isEmpty());
    EXPECT_EQ(own.episodeList().size(), 3);
    EXPECT_EQ(own.countText(), "3 tập");
    EXPECT_EQ(own.episodesView(), "grid");

    kx::TvFreeHdDetailState failed;
    open(failed, "loi-tap");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(failed.episodesView(), "error");
    EXPECT_TRUE(failed.playLabel().isEmpty());

    kx::TvFreeHdDetailState none;
    open(none, "khong-tap");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(none.episodesView(), "empty");
    EXPECT_TRUE(none.playLabel().isEmpty());
}

TEST_F(TvFreeHdDetailTest, ACellOpensTheWatchPageWithOnlyItsEpisodeAndThe4kCardTheServicesTitle) {
    kx::Router& router = *container->read(kx::routerProvider);
    router.go("/hoat-hinh/ba-may-chu");
    kx::TvFreeHdDetailState page;
    open(page, "ba-may-chu", &router);
    ASSERT_FALSE(HasFatalFailure());
    page.pickServer(1);
    page.watch("7");
    EXPECT_EQ(router.location(), "/hoat-hinh/ba-may-chu/xem?tap=7");
    ASSERT_TRUE(router.pop());
    page.watchLatest();
    EXPECT_EQ(router.location(), "/hoat-hinh/ba-may-chu/xem?tap=30");
    ASSERT_TRUE(router.pop());
    page.open4k();
    EXPECT_EQ(router.location(), "/phim/hanh-gia");
}

TEST_F(TvFreeHdDetailTest, ARetryKeepsTheContentOrTheErrorUntilTheAnswerAndThePicksStay) {
    kx::TvFreeHdDetailState page;
    open(page, "ba-may-chu");
    ASSERT_FALSE(HasFatalFailure());
    page.pickServer(1);
    service->script("GET", "/api/v1/hoat-hinh/ba-may-chu", devservice::DevReply::error(500, "ERR", "Lỗi máy chủ"), 1);
    page.retry();
    EXPECT_EQ(page.bodyView(), "content");
    ASSERT_TRUE(kxtest::runUntil([&] { return page.bodyView() == "error"; }));
    EXPECT_EQ(page.errorTexts().message, "Lỗi máy chủ");
    page.retry();
    EXPECT_EQ(page.bodyView(), "error");
    ASSERT_TRUE(kxtest::runUntil([&] { return page.bodyView() == "content"; }));
    EXPECT_EQ(page.episodeList().size(), 30);
}

TEST_F(TvFreeHdViewTest, TheTitlePageStartsOnThePlayButtonAndAFailedListShowsThePanelWithoutMessage) {
    writeTitles(tvFhDetailTitles());
    show("TvFreeHdDetailView", {{"slug", "ba-may-chu"}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-freehd-play-latest"; })) << focusName().toStdString();
    // The range of the newest episodes, its last cell gold.
    QQuickItem* last = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (last = fixture->find("tv-freehd-episode-120")) != nullptr; }));
    QQuickItem* face = last->findChild<QQuickItem*>("tv-freehd-episode-face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->property("color").value<QColor>(), QColor("#E9C04F"));
    EXPECT_EQ(fixture->find("tv-freehd-episode-101")->findChild<QQuickItem*>("tv-freehd-episode-face")->property("color").value<QColor>(),
              QColor("#1E2A22"));
    EXPECT_EQ(kxtest::accessibleName(last), "Tập 120");
    QQuickItem* description = fixture->find("tv-freehd-detail-description");
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->property("truncated").toBool());
    EXPECT_TRUE(picturesShown());
    fixture->grab("tv_freehd_detail.png");

    show("TvFreeHdDetailView", {{"slug", "loi-tap"}});
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        panel = fixture->find("tv-freehd-episodes-error");
        return panel && panel->isVisible();
    }));
    QQuickItem* state = panel->findChild<QQuickItem*>("tv-error-state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->property("title").toString(), "Không tải được dữ liệu");
    EXPECT_EQ(state->property("message").toString(), "");
    EXPECT_EQ(fixture->find("tv-freehd-play-latest")->isVisible(), false);
}

TEST_F(TvFreeHdViewTest, ListScreen) {
    show("TvFreeHdListView");
    ASSERT_FALSE(HasFatalFailure());
    auto* list = fixture->root()->property("listState").value<kx::TvFreeHdListState*>();
    ASSERT_TRUE(kxtest::runUntil([&] { return list->bodyView() == "grid" && !list->loadingMore(); }));
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName().startsWith("tv-freehd-card-"); })) << focusName().toStdString();
    EXPECT_TRUE(picturesShown());
    fixture->grab("tv_freehd_list.png");
}

}  // namespace
