// The gallery on the TV layout in the app's router against the stand-in service: the
// clamped start, stepping and holding the arrows, keys that keep the focus, holding Back,
// one image, the boxes by kind and closing with nothing behind. Screens land in the test
// output folder.
#include "../catalog/catalog_service_fixture.h"
#include "data/repositories/catalog_providers.h"
#include "device_scope.h"
#include "features/gallery/gallery_logic.h"
#include "features/gallery/movie_gallery_state.h"
#include "features/gallery/tv_gallery_layout.h"
#include "input_events.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/image_loader.h"
#include "ui/nav/app_router.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QString tvGalleryAlias = QStringLiteral("tu-chon");

// Builds a title with a chosen set of images: poster and banner if asked for, then the others.
// Calling it with true, true, 2 gives four images in that order, with the kinds at indices 0 and 1
// known.
kx::MovieDetail galleryTitle(const QString& origin, bool poster, bool banner, int others) {
    kx::MovieDetail detail;
    detail.card.alias = tvGalleryAlias;
    detail.card.title = QStringLiteral("Tự chọn");
    if (poster)
        detail.card.poster = origin + "/media/posters/p.png";
    if (banner)
        detail.banner = origin + "/media/banners/b.png";
    // The number in each name keeps the addresses distinct; equal ones would be merged into one
    // item and the count would be off.
    for (int i = 0; i < others; ++i)
        detail.gallery.append(origin + QStringLiteral("/media/banners/g%1.png").arg(i));
    return detail;
}

// Runs the same page as a TV device in a 1280 by 720 window. The list of locations given to open()
// builds the history, which decides what Back finds behind the gallery.
class TvGalleryViewTest : public kxtest::CatalogServiceTest {
protected:
    // The view goes before the scope it was opened in, and the service comes down last.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Opens the locations one after another; the last is the gallery.
    void open(const QStringList& locations, std::vector<kx::Override> more = {}) {
        kx::applyAppFont();
        // Clears an earlier view and scope in that order, so a test can call open() more than once
        // without cleaning up itself.
        fixture.reset();
        scope.reset();
        more.push_back(kx::apiClientProvider.overrideWithValue(client));
        more.push_back(kx::appDatabaseProvider.overrideWithValue(db));
        // Images come over TLS, so the loader needs the test CA next to the platform's roots. Its
        // cache lies in the test's temporary folder.
        more.push_back(kx::imageLoaderProvider.overrideWith([this](kx::Ref&) {
            kx::ImageLoaderOptions options;
            options.cacheDir = tmp.filePath(QStringLiteral("images"));
            auto transport = std::make_shared<kx::http::NetworkTransport>(
                kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca));
            return std::make_shared<kx::ImageLoader>(transport, options);
        }));
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, std::move(more));
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "GalleryAppFrame.qml"))) << fixture->errors().toStdString();
        // The first location is set with go and the others are pushed on top, so that Back has a
        // page to return to. A list with one entry leaves nothing behind the gallery.
        router().go(locations.first());
        for (const QString& location : locations.mid(1)) {
            // Lets each page come up before the next one is pushed over it.
            kxtest::runFor(100);
            router().push(location);
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() != "loading"; }));
        fixture->settle();
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    kx::MovieGalleryState* state() const {
        // Looks for a visible screen only, so this gives null once the gallery has left the
        // window.
        QQuickItem* screen = kxtest::visibleInWindow(fixture->view(), QStringLiteral("movie-gallery-screen"));
        return screen ? screen->property("galleryState").value<kx::MovieGalleryState*>() : nullptr;
    }
    QQuickItem* shown(const QString& name) const { return kxtest::visibleInWindow(fixture->view(), name); }
    QString textOf(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    // Also false when the arrow is hidden or absent, so a false result alone does not show that a
    // dimmed arrow is on screen.
    bool arrowActive(const QString& name) const {
        QQuickItem* item = shown(name);
        return item && item->property("active").toBool();
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // With repeat set the event is marked as auto-repeat, the way a held key reports itself;
    // without it, it is a fresh press.
    void key(int k, bool repeat = false) {
        kxtest::pressKey(&fixture->view(), k, Qt::NoModifier, repeat);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(TvGalleryViewTest, StartBeyondTheEndOpensTheLastAndHeldKeysStopThere) {
    const auto title = kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, true, true, 2));
    open({"/phim/tu-chon/anh?i=9"}, {title});
    ASSERT_EQ(state()->status(), "viewer");
    // Four images and a start of 9: the index is cut to 3, the last one.
    EXPECT_EQ(textOf("tv-gallery-counter"), "· 4/4");
    EXPECT_FALSE(arrowActive("tv-gallery-next"));
    EXPECT_TRUE(arrowActive("tv-gallery-previous"));
    EXPECT_EQ(focusName(), "tv-gallery-viewer");

    // One press and two repeats walk from index 3 to 0, so repeats do step through the images.
    key(Qt::Key_Left);
    key(Qt::Key_Left, true);
    key(Qt::Key_Left, true);
    EXPECT_EQ(state()->index(), 0);
    EXPECT_EQ(state()->badge(), "Poster");
    EXPECT_TRUE(shown("tv-gallery-image-poster"));
    fixture->settle();
    fixture->grab("tv-gallery-poster.png");

    key(Qt::Key_Right);
    // Seven steps in all from index 0, more than the three there are, so the surplus must be
    // swallowed without wrapping round.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Right, true);
    EXPECT_EQ(state()->index(), 3) << "held Right stops at the last";
    // None of these keys has a job here, but the viewer has to take them all the same, or the
    // focus could wander off and the arrows would stop working.
    for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Select})
        key(k);
    EXPECT_EQ(focusName(), "tv-gallery-viewer") << "the viewer keeps the focus";
    // Stepping does not rewrite the address; it still carries the start index it was opened with.
    EXPECT_EQ(router().location(), "/phim/tu-chon/anh?i=9");

    // Two steps back from index 3 reach index 1, the banner.
    key(Qt::Key_Left, false);
    key(Qt::Key_Left, false);
    EXPECT_TRUE(shown("tv-gallery-image-banner"));
    fixture->settle();
    fixture->grab("tv-gallery-banner.png");
}

TEST_F(TvGalleryViewTest, HoldingBackClosesOnce) {
    const auto title = kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, true, true, 2));
    // Three pages deep on purpose: if repeats closed pages too, the title page would go as well
    // and the location would end at the root.
    open({"/", "/phim/tu-chon", "/phim/tu-chon/anh?i=1"}, {title});
    key(Qt::Key_Escape, false);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Escape, true);
    // Gives a second close time to happen before the location is checked.
    kxtest::runFor(300);
    EXPECT_EQ(router().location(), "/phim/tu-chon");
}

TEST_F(TvGalleryViewTest, BackHandsTheOpenerTheImageShownLast) {
    const auto title = kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, true, true, 2));
    open({"/", "/phim/tu-chon", "/phim/tu-chon/anh?i=1"}, {title});
    // The gallery opened by open() was pushed without anyone taking its result, so it is removed
    // and pushed again in a way that reports one.
    ASSERT_TRUE(router().pop());
    std::optional<QVariant> shownLast;
    // Kept apart from the result because a page may close without handing anything back; this
    // tells that it closed, the optional tells whether a value came.
    bool left = false;
    kx::spawn(router().pushForResult(QStringLiteral("/phim/tu-chon/anh?i=1")),
              [&](const std::optional<QVariant>& result) { shownLast = result; left = true; },
              [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() == "viewer"; }));
    key(Qt::Key_Right);
    key(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return left; }));
    EXPECT_EQ(router().location(), "/phim/tu-chon");
    ASSERT_TRUE(shownLast.has_value());
    // Opened at 1 and moved once to the right, so the opener gets 2, counted from 0 like the
    // address.
    EXPECT_EQ(shownLast->toInt(), 2);
}

TEST_F(TvGalleryViewTest, OneImageHasDimArrowsAndOneGoldDot) {
    open({"/phim/tu-chon/anh"},
         {kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, false, false, 1))});
    EXPECT_FALSE(arrowActive("tv-gallery-previous"));
    EXPECT_FALSE(arrowActive("tv-gallery-next"));
    QQuickItem* dot = shown("tv-gallery-dot-current");
    ASSERT_TRUE(dot);
    fixture->settle();
    // The dot of the current image has the full 26 width, and with a single image no ordinary dot
    // stands beside it.
    EXPECT_EQ(dot->width(), 26);
    EXPECT_FALSE(shown("tv-gallery-dot"));
    // The hints are styled text: a screen reader gets their words, not their markup.
    EXPECT_EQ(kxtest::accessibleName(shown("tv-gallery-key-hints")), "◀ ▶ Đổi ảnh, Quay lại Thoát");
    EXPECT_EQ(kxtest::accessibleName(shown("tv-gallery-back-hint")), "Bấm Back để quay lại");
}

TEST_F(TvGalleryViewTest, EscapeWithNothingBehindOpensTheTitle) {
    // Opened with go alone, so there is no page to pop and the title's address is opened instead.
    open({"/phim/tu-chon/anh?i=2"},
         {kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, true, true, 2))});
    key(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/phim/tu-chon"; })) << router().location().toStdString();
}

TEST_F(TvGalleryViewTest, EmptyAndErrorStates) {
    open({"/phim/tu-chon/anh"},
         {kx::movieDetailProvider(tvGalleryAlias).overrideWithValue(galleryTitle(base, false, false, 0))});
    EXPECT_TRUE(shown("tv-gallery-empty"));
    // The title is still shown when there is nothing to look at, since the detail itself did load.
    EXPECT_EQ(textOf("tv-gallery-title"), "Tự chọn");
    fixture->grab("tv-gallery-empty.png");

    // The next open() passes no detail override, so the load goes to the service and fails.
    goOffline();
    open({"/phim/linh-vuc-thanh-phong/anh"});
    EXPECT_EQ(state()->status(), "error");
    EXPECT_TRUE(shown("tv-gallery-error"));
    EXPECT_TRUE(shown("kx-error-retry"));
    EXPECT_EQ(state()->errorTitle(), "Không có kết nối mạng");
    fixture->grab("tv-gallery-error.png");
}

TEST(TvGalleryLayout, BoxesByKind) {
    using K = kx::GalleryImageKind;
    // A poster box is 2:3 from the panel's height, 600 giving 400, and a banner box 16:9 from its
    // width, 1200 giving 675; other images take the whole panel. The panel caps each side by
    // itself: a banner in 1200 by 600 loses height but keeps its width, and a poster in 300 by 900
    // keeps its height.
    const struct {
        K kind;
        QSizeF panel;
        QSizeF box;
    } cases[] = {
        {K::poster, {1200, 600}, {400, 600}},
        {K::banner, {1200, 600}, {1200, 600}},
        {K::banner, {1200, 800}, {1200, 675}},
        {K::other, {1200, 800}, {1200, 800}},
        {K::poster, {300, 900}, {300, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::tvGalleryBox(c.kind, c.panel), c.box) << c.panel.width() << "x" << c.panel.height();
}

TEST(TvGalleryLayout, KeysAndDots) {
    EXPECT_EQ(kx::tvGalleryKey(Qt::Key_Right, true), kx::TvGalleryKey::next);
    EXPECT_EQ(kx::tvGalleryKey(Qt::Key_Escape, false), kx::TvGalleryKey::close);
    // A repeated Back is swallowed and does not close, while a fresh press does. This is what
    // keeps a held key from leaving more than one page.
    EXPECT_EQ(kx::tvGalleryKey(Qt::Key_Back, true), kx::TvGalleryKey::consumed);
    EXPECT_EQ(kx::tvGalleryKey(Qt::Key_Up, false), kx::TvGalleryKey::consumed);
    // Keys with no meaning on this page are left for others to handle, unlike the ones consumed
    // above.
    EXPECT_EQ(kx::tvGalleryKey(Qt::Key_A, false), kx::TvGalleryKey::ignored);
    EXPECT_EQ(kx::tvGalleryDotsWidth(1), 26);
    // The current dot takes 26 and each further one adds 18, so four dots need 80.
    EXPECT_EQ(kx::tvGalleryDotsWidth(4), 26 + 3 * 18);
    kx::TvGalleryLayout layout;
    EXPECT_DOUBLE_EQ(layout.dotsScale(4, 1000), 1.0);
    // 80 has to fit into 40, so the row shrinks to half. With plenty of room, as above, it is not
    // enlarged beyond 1.0.
    EXPECT_DOUBLE_EQ(layout.dotsScale(4, 40), 0.5);
}

}  // namespace
