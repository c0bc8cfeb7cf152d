// The texture output drawing real frames under X with an OpenGL scene graph (Xvfb, Mesa
// llvmpipe): black before the player is attached, the stream's colour bars while it plays,
// and one renderer however often the output is attached. Runs as its own CTest entry
// (video_output_xvfb); skipped on other platforms and without the test media.
#include "core/player/media_engine.h"
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "services/player/desktop_hdr/texture_video_controller.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/desktop_hdr/texture_video_view.h"
#include "platform/async/spawn.h"
#include "platform/media/mpv_gl_renderer.h"
#include "platform/media/mpv_player.h"
#include "qt_printers.h"
#include "test_support.h"
#include "test_tls.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSet>

#include <memory>

using namespace kx;

namespace {

class TextureVideoGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs X with OpenGL (ctest -R video_output_xvfb)";
        mediaDir = kxtest::testMediaDir();
        if (mediaDir.isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        window = std::make_unique<QQuickWindow>();
        window->resize(1280, 720);
        window->setColor(Qt::white);
    }

    void TearDown() override {
        if (engine)
            kxtest::await(engine->dispose());
        window.reset();
        engine.reset();
    }

    // The fixture's engine, drawing through `output`, without sound.
    void makeEngine(std::shared_ptr<TextureVideoOutput> output) {
        MpvPlayerEngineOptions options;
        options.output = std::move(output);
        options.nullAudio = true;
        options.tlsCaFile = kxtest::testTls().caPath;
        engine = std::make_unique<MpvPlayerEngine>(std::move(options));
    }

    // A new engine's view filling the window, once the player is attached to it.
    QQuickItem* showAttachedView() {
        makeEngine(std::make_shared<TextureVideoOutput>());
        QQuickItem* view = engine->buildVideo();
        show(view);
        kxtest::await(engine->configured(), 20000);
        return view;
    }

    void show(QQuickItem* view) {
        view->setParentItem(window->contentItem());
        view->setSize(QSizeF(1280, 720));
        window->show();
        ASSERT_TRUE(kxtest::runUntil([&] { return window->isExposed(); }));
    }

    // Distinct strongly coloured pixels on a grid across the view.
    static int saturatedColours(const QImage& image) {
        QSet<QRgb> seen;
        for (int y = 20; y < image.height(); y += 40) {
            for (int x = 20; x < image.width(); x += 40) {
                const QColor c = image.pixelColor(x, y);
                if (c.hsvSaturation() > 150 && c.value() > 100)
                    seen.insert(qRgb(c.red() / 32 * 32, c.green() / 32 * 32, c.blue() / 32 * 32));
            }
        }
        return seen.size();
    }

    // The engine plays past its start and the window shows the stream's colour bars.
    void expectColourBarsPlaying(const std::string& label) {
        ASSERT_TRUE(kxtest::runUntil(
            [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }))
            << label << ": the player waits for frames nobody draws";
        QImage playing;
        EXPECT_TRUE(kxtest::runUntil(
            [&] {
                playing = window->grabWindow();
                return saturatedColours(playing) >= 5;
            }))
            << label << ": colours seen: " << saturatedColours(playing);
    }

    // The stand-in's HLS stream of colour bars with a clock.
    static PlaybackRequest colourBarsRequest(devservice::DevMedia& media) {
        PlaybackRequest r;
        r.movieId = QStringLiteral("m1");
        r.episodeId = QStringLiteral("e1");
        r.sourceId = QStringLiteral("s1");
        r.kind = SourceKind::hls;
        r.url = media.hlsUrl(QStringLiteral("s1"));
        r.title = QStringLiteral("Phim thử");
        return r;
    }

    QString mediaDir;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<MpvPlayerEngine> engine;
};

TEST_F(TextureVideoGlTest, TheViewIsBlackBeforeAttachAndShowsTheStreamWhilePlaying) {
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, mediaDir);

    auto output = std::make_shared<TextureVideoOutput>();
    makeEngine(output);
    QQuickItem* view = engine->buildVideo();
    ASSERT_NE(view, nullptr);
    show(view);
    ASSERT_EQ(output->controller(), nullptr);  // the player is still being made
    const QImage before = window->grabWindow();
    before.save(kxtest::outputPath(QStringLiteral("player-view-before-attach.png")));
    for (const QPoint p : {QPoint(2, 2), QPoint(640, 360), QPoint(1277, 717)})
        EXPECT_EQ(before.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();

    kxtest::await(engine->configured(), 20000);  // attached: the renderer exists
    ASSERT_NE(output->controller(), nullptr);
    EXPECT_FALSE(output->controller()->failed());
    EXPECT_TRUE(static_cast<TextureVideoView*>(view)->showsPicture());

    kxtest::await(engine->open(colourBarsRequest(media)));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }));
    QImage playing;
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            playing = window->grabWindow();
            return saturatedColours(playing) >= 5;
        }))
        << "colours seen: " << saturatedColours(playing);
    playing.save(kxtest::outputPath(QStringLiteral("player-view-playing.png")));
    // Upright: the stream's dark clock box sits top left, on the red bar.
    double boxValue = 0;
    int samples = 0;
    for (int y = 10; y <= 65; y += 5)
        for (int x = 10; x <= 190; x += 10, ++samples)
            boxValue += playing.pixelColor(x, y).value();
    EXPECT_LT(boxValue / samples, 150);
    const QColor redBar = playing.pixelColor(30, 360);
    EXPECT_GT(redBar.red(), 200);
    EXPECT_LT(redBar.green(), 80);

    // Playing keeps the screen awake; a suspended application pauses, and coming back
    // does not resume.
    auto* videoView = static_cast<TextureVideoView*>(view);
    EXPECT_TRUE(videoView->keepsScreenAwake());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::paused; }))
        << toString(engine->status().state).toStdString();
    EXPECT_TRUE(kxtest::runUntil([&] { return !videoView->keepsScreenAwake(); }));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    kxtest::runFor(500);
    EXPECT_EQ(engine->status().state, PlayerState::paused);
    EXPECT_FALSE(videoView->keepsScreenAwake());
}

// A view at the window's bottom-left corner (filling it, or under a menu bar) has libmpv
// draw straight into the window's frame; one elsewhere (an inline player, a page sliding
// in) draws through its own framebuffer. Going from one to the other and back keeps the
// one renderer and the picture, upright, where the view is and nowhere else.
TEST_F(TextureVideoGlTest, TheViewShowsThePictureWhereverItStands) {
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, mediaDir);
    QQuickItem* view = showAttachedView();
    const int renderers = MpvGlRenderer::made();
    kxtest::await(engine->open(colourBarsRequest(media)));
    expectColourBarsPlaying("filling the window");
    QQuickItem* direct = view->findChild<QQuickItem*>(QStringLiteral("video-direct"));
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(kxtest::runUntil([&] { return direct->isVisible(); }));

    struct Place {
        const char* name;
        QRect rect;
        bool straight;
    };
    for (const Place& place : {Place{"inset", QRect(320, 180, 640, 360), false},
                               Place{"under-a-bar", QRect(0, 180, 960, 540), true}}) {
        view->setPosition(place.rect.topLeft());
        view->setSize(place.rect.size());
        EXPECT_TRUE(kxtest::runUntil([&] { return direct->isVisible() == place.straight; })) << place.name;
        QImage shown;
        ASSERT_TRUE(kxtest::runUntil(
            [&] {
                shown = window->grabWindow();
                return saturatedColours(shown.copy(place.rect)) >= 5;
            }))
            << place.name << ": colours seen inside: " << saturatedColours(shown.copy(place.rect));
        shown.save(kxtest::outputPath(QStringLiteral("player-view-%1.png").arg(QLatin1String(place.name))));
        for (const QPoint p : {QPoint(10, 10), QPoint(1270, 710), QPoint(970, 360), QPoint(300, 170)})
            EXPECT_EQ(shown.pixelColor(p), QColor(Qt::white)) << place.name << ": outside " << p.x() << "," << p.y();
        // Upright there too: the stream's red bar on the left, its dark clock box above it.
        const QRect& r = place.rect;
        EXPECT_GT(shown.pixelColor(r.left() + r.width() * 15 / 640, r.center().y()).red(), 200) << place.name;
        EXPECT_LT(shown.pixelColor(r.left() + r.width() * 15 / 640, r.center().y()).green(), 80) << place.name;
        EXPECT_LT(shown.pixelColor(r.left() + r.width() * 40 / 640, r.top() + r.height() * 12 / 360).value(), 150)
            << place.name;
    }

    view->setPosition(QPointF(0, 0));
    view->setSize(QSizeF(1280, 720));
    EXPECT_TRUE(kxtest::runUntil([&] { return direct->isVisible(); }));
    expectColourBarsPlaying("filling the window again");
    EXPECT_EQ(MpvGlRenderer::made(), renderers);
}

// A page's view replaces the one that opened the player: the new view first draws black
// while the old one still holds the renderer, then takes it once the old one is gone.
TEST_F(TextureVideoGlTest, AViewThatDrewBlackTakesOverWhenTheHolderGoes) {
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, mediaDir);

    QQuickItem* first = showAttachedView();

    QQuickItem* second = engine->buildVideo();
    show(second);  // on top of the first
    window->grabWindow();
    kxtest::runFor(200);
    EXPECT_FALSE(static_cast<TextureVideoView*>(second)->showsPicture() &&
                 saturatedColours(window->grabWindow()) >= 5)
        << "the first view still holds the renderer";
    delete first;

    kxtest::await(engine->open(colourBarsRequest(media)));
    expectColourBarsPlaying("the page's view");
}

TEST_F(TextureVideoGlTest, TwoAttachCallsMakeOneRenderer) {
    QCoro::Task<const MpvApi*> loading = mediaEngine();
    const MpvApi* api = kxtest::await(std::move(loading));
    initMediaEngine();
    MpvPlayerSetup setup;
    setup.optionsBeforeInit = {{"vid", "no"}, {"ao", "null"}, {"load-scripts", "no"}};
    setup.observed = {"pause", "idle-active"};
    std::unique_ptr<MpvPlayer> player = kxtest::await(MpvPlayer::create(*api, setup));

    TextureVideoOutput output;
    std::unique_ptr<QQuickItem> view(output.build());
    const int before = MpvGlRenderer::made();
    bool firstDone = false;
    bool secondDone = false;
    spawn(output.attach(*player, [] {}), [&](QMap<QString, QString> extra) { firstDone = extra.isEmpty(); },
          [](std::exception_ptr) {});
    TextureVideoController* controller = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (controller = output.controller()) && controller->armed(); }));
    spawn(output.attach(*player, [] {}), [&](QMap<QString, QString> extra) { secondDone = extra.isEmpty(); },
          [](std::exception_ptr) {});
    kxtest::runFor(100);
    EXPECT_FALSE(firstDone);  // nothing drew yet: the player's loads wait
    EXPECT_EQ(output.controller(), controller);

    show(view.get());
    ASSERT_TRUE(kxtest::runUntil([&] { return firstDone && secondDone; }));
    EXPECT_EQ(MpvGlRenderer::made() - before, 1);
    EXPECT_EQ(kxtest::await(player->propertyText(QStringLiteral("vo"))), QStringLiteral("libmpv"));
    EXPECT_EQ(kxtest::await(player->propertyText(QStringLiteral("hwdec"))), QStringLiteral("auto"));

    // The handle goes only after the renderer let go of it, on the render thread.
    const int destroyed = MpvPlayer::destroyedHandles();
    player->dispose(std::chrono::milliseconds(0));
    ASSERT_TRUE(kxtest::runUntil([&] { return MpvPlayer::destroyedHandles() > destroyed; }));
    view.reset();
}

}  // namespace

// Leaving one title and opening the next makes a new engine in the same window while the
// first one's renderer is let go on the same render thread: the second still draws, and
// the handles destroyed along the way leave the process able to end cleanly.
TEST_F(TextureVideoGlTest, ASecondEngineInTheSameWindowDrawsAfterTheFirstIsGone) {
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, mediaDir);

    for (int round = 0; round < 2; ++round) {
        MpvPlayerEngineOptions options;
        options.output = std::make_shared<TextureVideoOutput>();
        options.nullAudio = true;
        options.tlsCaFile = kxtest::testTls().caPath;
        engine = std::make_unique<MpvPlayerEngine>(std::move(options));
        std::unique_ptr<QQuickItem> primer(engine->buildVideo());
        show(primer.get());
        kxtest::await(engine->configured(), 20000);
        std::unique_ptr<QQuickItem> page(engine->buildVideo());
        show(page.get());
        primer.reset();

        kxtest::await(engine->open(colourBarsRequest(media)));
        expectColourBarsPlaying("engine " + std::to_string(round + 1));
        if (::testing::Test::HasFatalFailure())
            return;

        kxtest::await(engine->dispose());
        page.reset();
        kxtest::runFor(300);
        engine.reset();
    }
}
