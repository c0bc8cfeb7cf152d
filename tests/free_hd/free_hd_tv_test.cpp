// The free HD TV catalogue at 1280 × 720 over the stand-in service: the TV icon's SVG
// text, the next page brought by cells near the end, the empty catalogue, the first
// focus, and the screen.
#include "app/app_router.h"
#include "device_scope.h"
#include "features/free_hd/tv_fh_icon.h"
#include "features/free_hd/tv_free_hd_list_state.h"
#include "free_hd_pages_service.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "platform/router/router.h"
#include "theme/app_fonts.h"
#include "ui/icons/icon_renderer.h"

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

    for (const int index : {16, 20, 23, 23})
        state.cellBuilt(index);
    // Scheduled, not run while the cell is being built.
    EXPECT_FALSE(state.loadingMore());
    ASSERT_TRUE(kxtest::runUntil([&] { return state.loadingMore(); }));
    EXPECT_EQ(state.cellCount(), 24 + 4);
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
