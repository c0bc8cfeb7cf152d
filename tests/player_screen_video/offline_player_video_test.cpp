// The desktop player screen playing a finished download from the loopback file service
// with the real libmpv engine under X: the offline mark and no network indicator. Runs
// with player_screen_video_xvfb; skipped elsewhere and without the test media.
#include "core/offline/offline_item.h"
#include "core/player/mpv_player_engine.h"
#include "features/downloads/offline_playback.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/win_player_screen.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace kx;

TEST(OfflinePlayerVideoShots, ADownloadPlaysOfflineWithoutTheNetworkBadge) {
    KX_REQUIRE_REAL_VIDEO();
    kxtest::RealVideoScope scope;
    const QString mediaDir = scope.mediaDir();

    OfflineItem item;
    item.episodeId = QStringLiteral("phim-e3");
    item.sourceId = QStringLiteral("s1");
    item.dirPath = mediaDir;
    item.status = OfflineStatus::completed;
    item.fileName = QStringLiteral("two-audio.mkv");
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phàm Nhân Tu Tiên"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập 3"));
    std::unique_ptr<OfflinePlayback> playback = OfflinePlayback::open(item);

    MpvPlayerEngineOptions options;
    options.output = std::make_shared<TextureVideoOutput>();
    options.nullAudio = true;
    auto engine = std::make_unique<MpvPlayerEngine>(std::move(options));

    WinPlayerScreenArgs args;
    args.request = offlinePlaybackRequest(item, playback->videoUrl(), playback->subtitleUrl(),
                                          playback->dialogSubtitleUrl(), playback->infoSubtitleUrl());
    args.engine = engine.get();
    args.autoOpen = true;
    args.offline = true;
    args.container = &scope.container();
    args.routeOnTop = [] { return true; };
    args.sourceLabel = QStringLiteral("NAS (trực tiếp)");
    args.onExit = [] {};
    auto screen = std::make_unique<WinPlayerScreen>(args);

    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("WinPlayerSample.qml")),
                              {{QStringLiteral("screen"), QVariant::fromValue(screen.get())}}))
        << fixture->errors().toStdString();
    fixture->view().show();
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }, 20000));
    EXPECT_EQ(screen->sourceLine(), QStringLiteral("Bản đã tải · phát offline"));
    EXPECT_FALSE(screen->showNetworkBadge());
    screen->poke();
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("offline-player-video-controls.png"));

    fixture.reset();
    screen.reset();
    kxtest::await(engine->dispose());
    playback->close();
}
