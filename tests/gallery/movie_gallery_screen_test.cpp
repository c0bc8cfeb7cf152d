// The gallery page in the app's router against the stand-in service (a title there has a
// poster, a banner and three more images): the start index, the keys, the zoom pill and
// hint, each image's transform, one save at a time, closing, and the layout swap keeping
// the viewer's state. Screens land in the test output folder.
#include "../catalog/catalog_service_fixture.h"
#include "data/repositories/catalog_providers.h"
#include "device_scope.h"
#include "features/gallery/gallery_logic.h"
#include "features/gallery/movie_gallery_state.h"
#include "input_events.h"
#include "platform/async/completion.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/image_loader.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickItem>

namespace {

const QString galleryAlias = QStringLiteral("linh-vuc-thanh-phong");

// Answers each save with `status`, after `gate` when one is set.
class FakeGallerySaver : public kx::GalleryImageSaver {
public:
    // Counted on entry, before the wait at the gate, so a second save that got through would show
    // up while the first is still held.
    int calls = 0;
    QStringList names;
    std::shared_ptr<kx::Completion> gate;
    kx::GallerySaveStatus status = kx::GallerySaveStatus::cancelled;

    QCoro::Task<kx::GallerySaveResult> save(QString, QString suggestedName) override {
        ++calls;
        names << suggestedName;
        // The local copy keeps the completion alive while this coroutine is suspended, even if the
        // test clears gate in the meantime. With no gate the answer comes without a wait.
        if (std::shared_ptr<kx::Completion> waiting = gate)
            co_await *waiting;
        co_return kx::GallerySaveResult{status, {}};
    }
};

// Runs the page as a desktop device with the service's client, the test database and a fake saver
// put in by provider overrides. Tests steer it by keys or through the state object, and read back
// what is visible in the window.
class MovieGalleryScreenTest : public kxtest::CatalogServiceTest {
protected:
    // Takes things down in the reverse of the order open() builds them: the view, then the
    // provider scope, and the service underneath last.
    void TearDown() override {
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Overrides given in more join the standard ones, which lets a test supply its own movie
    // detail. A failed ASSERT in here returns from open() alone and not from the calling test, so
    // the lines after the call still run.
    void open(const QString& location, QSize size, std::vector<kx::Override> more = {}) {
        kx::applyAppFont();
        more.push_back(kx::apiClientProvider.overrideWithValue(client));
        more.push_back(kx::appDatabaseProvider.overrideWithValue(db));
        // The fake is held by its concrete type so that tests can reach its gate and status; the
        // provider is handed the interface type.
        more.push_back(kx::galleryImageSaverProvider.overrideWithValue(std::shared_ptr<kx::GalleryImageSaver>(saver)));
        more.push_back(kx::imageLoaderProvider.overrideWith([this](kx::Ref&) { return imageLoader(); }));
        // The device stays a desktop at every window size used here; the phone layout in these
        // tests comes from the width alone.
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::desktop, false, std::move(more));
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "GalleryAppFrame.qml"))) << fixture->errors().toStdString();
        router().go(location);
        // The state is null until the screen has been created, so both conditions are needed
        // before anything is read from it.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() != "loading"; }));
        fixture->settle();
        // The signal can fire again while the same snack is up, so a text is recorded only when it
        // differs from the last one seen. Hiding clears that memory, and the same text shown anew
        // counts again. Snacks from before this connection are not recorded.
        QObject::connect(snacks(), &kx::SnackBarMessenger::changed, snacks(), [this] {
            if (snacks()->showing() && snacks()->text() != lastSnack)
                shownSnacks << snacks()->text();
            lastSnack = snacks()->showing() ? snacks()->text() : QString();
        });
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    kx::MovieGalleryState* state() const {
        QQuickItem* screen = fixture->find("movie-gallery-screen");
        return screen ? screen->property("galleryState").value<kx::MovieGalleryState*>() : nullptr;
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    bool shown(const QString& name) const {
        QQuickItem* item = kxtest::visibleInWindow(fixture->view(), name);
        return item != nullptr;
    }
    QString textOf(const QString& name) const {
        QQuickItem* item = kxtest::visibleInWindow(fixture->view(), name);
        // A hidden or absent item gives an empty string, so a comparison fails cleanly and no null
        // pointer is followed.
        return item ? item->property("text").toString() : QString();
    }
    // Handles the events already waiting but does not wait for animations; use step() when the
    // page has to change.
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        kxtest::pressKey(&fixture->view(), k, modifiers);
        QCoreApplication::processEvents();
    }
    // Moves by the arrow key and waits for the pager's page.
    void step(int k, int expected) {
        key(k);
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->index() == expected; })) << state()->index();
        fixture->settle();
    }

    std::shared_ptr<FakeGallerySaver> saver = std::make_shared<FakeGallerySaver>();
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    QStringList shownSnacks;
    QString lastSnack;
};

TEST_F(MovieGalleryScreenTest, TheStartIndexIsClampedIntoTheList) {
    // The address counts from 0 while the counter counts from 1: 9 is cut to index 4, shown as
    // 5/5.
    open("/phim/" + galleryAlias + "/anh?i=9", QSize(1280, 800));
    ASSERT_EQ(state()->status(), "viewer");
    EXPECT_EQ(state()->count(), 5);
    EXPECT_EQ(textOf("gallery-counter"), "(5/5)");
    EXPECT_FALSE(state()->canNext());
    key(Qt::Key_Right);  // nothing after the last, still consumed
    // A wrong move could arrive late through the pager, so time has to pass before the unchanged
    // index proves anything.
    kxtest::runFor(250);
    EXPECT_EQ(state()->index(), 4);

    // A value that is not a number opens the first image, as if no index had been given.
    router().go("/phim/" + galleryAlias + "/anh?i=abc");
    ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() == "viewer"; }));
    fixture->settle();
    EXPECT_EQ(textOf("gallery-counter"), "(1/5)");
    EXPECT_EQ(state()->badge(), "Poster");
    EXPECT_FALSE(state()->canPrevious());
}

TEST_F(MovieGalleryScreenTest, ZoomShowsThePillAndTheDragHintUntilReset) {
    open("/phim/" + galleryAlias + "/anh", QSize(600, 900));
    ASSERT_TRUE(shown("gallery-phone"));
    EXPECT_EQ(textOf("gallery-hint-text"), "Ảnh dọc vừa chiều cao, hai bên chừa nền đen");
    fixture->grab("gallery-phone-poster.png");

    key(Qt::Key_Plus);
    // One step gives a scale of 1.25, which the label rounds to one decimal.
    EXPECT_EQ(textOf("gallery-zoom-label"), "1.3x");
    EXPECT_EQ(textOf("gallery-hint-text"), "Kéo bằng một ngón để xem phần khác của ảnh");
    EXPECT_TRUE(shown("gallery-hint-reset"));
    key(Qt::Key_0);
    EXPECT_FALSE(shown("gallery-zoom-pill"));
    EXPECT_FALSE(shown("gallery-hint-reset"));

    // Both keys zoom in, since on many keyboards plus is the shifted equals key. Seven steps reach
    // about 4.77 and the eighth stops at the cap.
    for (int i = 0; i < 8; ++i)
        key(i % 2 ? Qt::Key_Equal : Qt::Key_Plus);
    EXPECT_EQ(textOf("gallery-zoom-label"), "5.0x");
    key(Qt::Key_0);
    // Zooming out at the fit size must leave the scale at 1.0 and must not bring the pill back.
    key(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(state()->zoom()->scale(), 1.0);
    EXPECT_FALSE(shown("gallery-zoom-pill"));
    key(Qt::Key_Plus);
    fixture->settle();
    fixture->grab("gallery-phone-zoomed.png");
}

TEST_F(MovieGalleryScreenTest, EachImageKeepsItsOwnTransform) {
    open("/phim/" + galleryAlias + "/anh?i=1", QSize(1280, 800));
    // Four quarter turns make a full circle, which has to count as no transform at all.
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_R);
    EXPECT_TRUE(state()->transformAt(1).isIdentity());
    state()->flipHorizontal();
    state()->flipHorizontal();
    EXPECT_TRUE(state()->transformAt(1).isIdentity());

    key(Qt::Key_R);
    step(Qt::Key_Right, 2);
    // The turn just given to image 1 must not carry over to its neighbour, and must still be there
    // on return.
    EXPECT_TRUE(state()->transformAt(2).isIdentity());
    step(Qt::Key_Left, 1);
    EXPECT_EQ(state()->transformAt(1), (kx::GalleryTransform{1, false, false}));
    // The same data in the form of a list of maps, looked up by image index; the key name is part
    // of what is checked.
    EXPECT_EQ(state()->transforms().at(1).toMap().value("turns"), 1);

    // Narrowing the window swaps the layout in place: same image, same turn, same zoom.
    key(Qt::Key_Plus);
    fixture->view().resize(600, 900);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("gallery-phone"); }));
    fixture->settle();
    EXPECT_EQ(state()->index(), 1);
    EXPECT_EQ(state()->transformAt(1), (kx::GalleryTransform{1, false, false}));
    EXPECT_EQ(textOf("gallery-zoom-label"), "1.3x");
    // The phone counter has no parentheses, unlike the desktop one.
    EXPECT_EQ(textOf("gallery-counter"), "2/5");
    EXPECT_EQ(state()->spokenImage(), "Ảnh 2/5");
}

TEST_F(MovieGalleryScreenTest, OneSaveAtATimeAndItsOutcomeIsTold) {
    open("/phim/" + galleryAlias + "/anh?i=2", QSize(1280, 800));
    // The closed gate keeps the first save running, so the second call meets a save in progress
    // and must be dropped.
    saver->gate = kx::Completion::make();
    state()->save();
    state()->save();
    kxtest::runFor(50);
    EXPECT_EQ(saver->calls, 1);
    // Index 2 is the third image, hence the 3 in the suggested name.
    EXPECT_EQ(saver->names, QStringList{galleryAlias + "-3.png"});
    EXPECT_TRUE(state()->saving());
    saver->gate->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->saving(); }));
    // The extra time lets the snack appear, and would also let an unwanted second one show itself.
    kxtest::runFor(50);
    EXPECT_EQ(shownSnacks, QStringList{"Đã hủy lưu ảnh"});

    saver->gate.reset();
    saver->status = kx::GallerySaveStatus::failed;
    // Goes through the button this time, so its wiring to the save is covered as well.
    kxtest::clickItem(&fixture->view(), fixture->find("gallery-download"));
    ASSERT_TRUE(kxtest::runUntil([&] { return shownSnacks.size() == 2; }));
    EXPECT_EQ(shownSnacks.last(), "Không lưu được ảnh. Vui lòng thử lại.");
}

TEST_F(MovieGalleryScreenTest, EscapeFromASharedLinkGoesToTheTitle) {
    // Opened directly, with no page beneath it, so Escape cannot simply pop and has to go to the
    // title's own address.
    open("/phim/" + galleryAlias + "/anh?i=3", QSize(1280, 800));
    key(Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/phim/" + galleryAlias; }));
}

TEST_F(MovieGalleryScreenTest, DesktopBannerZoomedAndTurned) {
    open("/phim/" + galleryAlias + "/anh?i=1", QSize(1280, 800));
    EXPECT_EQ(state()->badge(), "Banner");
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Plus);
    key(Qt::Key_R);
    fixture->settle();
    // Four steps give 1.25 to the fourth power, about 2.44.
    EXPECT_EQ(textOf("gallery-zoom-label"), "2.4x");
    fixture->grab("gallery-desktop-banner.png");
}

// Builds a detail from short image names. An empty name leaves its field empty, a banner of "="
// repeats the poster's address, and gallery names resolve to the banners folder.
kx::MovieDetail detailOf(const QString& origin, const QString& poster, const QString& banner, QStringList gallery) {
    kx::MovieDetail detail;
    detail.card.alias = QStringLiteral("tu-chon");
    detail.card.title = QStringLiteral("Tự chọn");
    const auto at = [&](const QString& name) {
        // The QString wrap gives both arms of the conditional the same type, also where Qt's plus
        // operator yields a string builder.
        return name.isEmpty() ? name : QString(origin + "/media/banners/" + name + ".png");
    };
    detail.card.poster = poster.isEmpty() ? poster : QString(origin + "/media/posters/" + poster + ".png");
    detail.banner = banner == "=" ? detail.card.poster : at(banner);
    for (QString& url : gallery)
        url = at(url);
    detail.gallery = gallery;
    return detail;
}

TEST_F(MovieGalleryScreenTest, ABannerEqualToThePosterIsShownOnceAsPoster) {
    // Three addresses go in, but poster and banner are the same one, so two items come out and the
    // first keeps the poster kind.
    open("/phim/tu-chon/anh", QSize(1280, 800),
         {kx::movieDetailProvider(QStringLiteral("tu-chon")).overrideWithValue(detailOf(base, "p", "=", {"g1"}))});
    EXPECT_EQ(state()->count(), 2);
    EXPECT_EQ(state()->badge(), "Poster");
    EXPECT_EQ(textOf("gallery-counter"), "(1/2)");
}

TEST_F(MovieGalleryScreenTest, OneImageEmptyAndErrorStates) {
    open("/phim/tu-chon/anh", QSize(600, 900),
         {kx::movieDetailProvider(QStringLiteral("tu-chon")).overrideWithValue(detailOf(base, {}, {}, {"g1"}))});
    EXPECT_EQ(textOf("gallery-counter"), "1/1");
    EXPECT_FALSE(state()->canPrevious());
    EXPECT_FALSE(state()->canNext());
    fixture->grab("gallery-phone-one-image.png");
    // Unlike a first call, a second open() would replace the scope while the old view still
    // exists, so the view is dropped by hand first and the scope after it.
    fixture.reset();
    scope.reset();

    open("/phim/tu-chon/anh", QSize(600, 900),
         {kx::movieDetailProvider(QStringLiteral("tu-chon")).overrideWithValue(detailOf(base, {}, {}, {}))});
    EXPECT_EQ(state()->status(), "empty");
    EXPECT_TRUE(shown("gallery-empty"));
    fixture->grab("gallery-phone-empty.png");
    fixture.reset();
    scope.reset();

    // Has to come before open(), and no detail override is given, so that loading the title really
    // goes to the service and fails.
    goOffline();
    open("/phim/" + galleryAlias + "/anh", QSize(600, 900));
    EXPECT_EQ(state()->status(), "error");
    EXPECT_EQ(state()->errorTitle(), "Không có kết nối mạng");
    EXPECT_TRUE(shown("gallery-error"));
    fixture->grab("gallery-phone-error.png");
}

}  // namespace
