// The desktop player screen over the real libmpv engine drawing an ffmpeg-made stream
// under X with OpenGL: pictures of the controls, the episode panel, the network panel with
// its mirror row, the subtitle panel and the error card. Runs as its own CTest entry
// (player_screen_video_xvfb); skipped elsewhere and without the test media.
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/win_player_screen.h"
#include "platform/async/spawn.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace kx;

namespace {

TEST(WinPlayerVideoShots, ControlsPanelsAndErrorOverTheStream) {
    KX_REQUIRE_REAL_VIDEO();
    kxtest::RealVideoScope scope;
    const QString mediaDir = scope.mediaDir();

    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, mediaDir);
    MpvPlayerEngineOptions options;
    options.output = std::make_shared<TextureVideoOutput>();
    options.nullAudio = true;
    options.tlsCaFile = kxtest::testTls().caPath;
    auto engine = std::make_unique<MpvPlayerEngine>(std::move(options));

    PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QStringLiteral("e3");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::hls;
    request.url = media.hlsUrl(QStringLiteral("s1"));
    request.title = QStringLiteral("Phàm Nhân Tu Tiên");
    request.episodeTitle = QStringLiteral("Tập 3");
    request.variant = QStringLiteral("1080p");

    WinPlayerScreenArgs args;
    args.request = request;
    args.engine = engine.get();
    args.autoOpen = true;
    args.container = &scope.container();
    args.routeOnTop = [] { return true; };
    args.sourceLabel = QStringLiteral("NAS (trực tiếp)");
    args.subtitleAdjustable = true;
    args.variants = {PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                     PlayerVariantOption{QStringLiteral("s1"), QStringLiteral("1080p"), std::nullopt}};
    args.selectedVariantId = QStringLiteral("s1");
    args.nextEpisodeTitle = QStringLiteral("Tập 4");
    args.onNext = [] {};
    for (int i = 1; i <= 12; ++i)
        args.episodes.append(PlayerEpisodeItem{QStringLiteral("e%1").arg(i), QStringLiteral("Tập %1").arg(i)});
    args.currentEpisodeId = QStringLiteral("e3");
    args.onEpisode = [](const QString&) {};
    args.onSpeedTest = [] {};
    args.mirrorLabel = QStringLiteral("Máy chủ chính");
    args.mirrorTargetLabel = QStringLiteral("Máy chủ phụ");
    args.onSwitchMirror = [] {};
    args.onExit = [] {};
    auto screen = std::make_unique<WinPlayerScreen>(args);

    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("WinPlayerSample.qml")),
                              {{QStringLiteral("screen"), QVariant::fromValue(screen.get())}}))
        << fixture->errors().toStdString();
    fixture->view().show();
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }, 20000));
    // A network reading needs statistics from the stream.
    EXPECT_TRUE(kxtest::runUntil([&] { return screen->reading().has_value(); }));
    kxtest::await(engine->pause());
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::paused; }));
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("win-player-video-controls.png"));

    screen->openEpisodePanel(720);
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("win-player-video-episodes.png"));
    screen->closeEpisodePanel();

    screen->toggleNetworkPanel();
    kxtest::runFor(400);
    EXPECT_TRUE(fixture->find(QStringLiteral("mirror-row"))->isVisible());
    fixture->grab(QStringLiteral("win-player-video-network.png"));
    screen->toggleNetworkPanel();

    screen->toggleSubPanel();
    kxtest::runFor(600);
    fixture->grab(QStringLiteral("win-player-video-subtitles.png"));
    screen->closeSubPanel();

    // A stream the service does not have ends in the error card.
    service.script("GET", QStringLiteral("/media/hls/s2/stream.m3u8"), devservice::DevReply::raw(404, "text/plain", "no"));
    spawnDetached(engine->replaceUrl(media.hlsUrl(QStringLiteral("s2")), 3));
    EXPECT_TRUE(kxtest::runUntil([&] { return screen->overlayKind() == QStringLiteral("error"); }, 15000))
        << screen->overlayKind().toStdString();
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("win-player-video-error.png"));

    fixture.reset();
    screen.reset();
    kxtest::await(engine->dispose());
}

}  // namespace
