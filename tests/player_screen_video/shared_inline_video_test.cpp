// The inline shared player over the real libmpv engine drawing an ffmpeg-made stream with
// its subtitle under X with OpenGL: pictures with the controls shown (the subtitle over the
// bottom bar), hidden (the subtitle in its own place) and the quality menu open. Runs as
// its own CTest entry (player_screen_video_xvfb); skipped elsewhere and without the media.
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/shared_playback_view.h"
#include "features/player/shared_player_frame.h"
#include "services/player/shared_player_providers.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "real_video_scope.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QQmlProperty>

using namespace kx;

namespace {

TEST(SharedInlineVideoShots, ControlsHiddenControlsAndTheQualityMenuOverTheStream) {
    KX_REQUIRE_REAL_VIDEO();
    kxtest::RealVideoScope scope;
    devservice::DevService service(devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
    ASSERT_NE(service.listen(0), 0);
    devservice::DevMedia media(service, scope.mediaDir());
    MpvPlayerEngineOptions options;
    options.output = std::make_shared<TextureVideoOutput>();
    options.nullAudio = true;
    options.tlsCaFile = kxtest::testTls().caPath;
    auto engine = std::make_unique<MpvPlayerEngine>(std::move(options));

    SharedPlaybackView view;
    view.phase = SharedPhase::playing;
    view.engine = engine.get();
    view.title = QStringLiteral("Phàm Nhân Tu Tiên · Tập 3");
    view.variants = {{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt},
                     {QStringLiteral("s1"), QStringLiteral("1080p · 60 FPS · 1,2 GB"), std::nullopt},
                     {QStringLiteral("s2"), QStringLiteral("720p · 30 FPS · 640 MB"), std::nullopt}};
    view.selectedVariantId = QStringLiteral("s1");
    view.onClose = [] {};
    view.onSelectVariant = [](const PlayerVariantOption&) {};
    scope.container().read(sharedPlaybackViewProvider)->setValue(view);

    auto fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1000, 480));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("../shared_player/SharedInlineSample.qml"))))
        << fixture->errors().toStdString();
    fixture->view().show();
    QQuickItem* frameItem = fixture->find(QStringLiteral("sample-frame"));
    ASSERT_NE(frameItem, nullptr);
    auto* frame = qobject_cast<SharedPlayerFrameState*>(QQmlProperty::read(frameItem, QStringLiteral("frameState")).value<QObject*>());
    ASSERT_NE(frame, nullptr);
    // The view puts the frame into its window only after the frame was made: hand the
    // picture over again now that the host is in the window, as a page's frame is.
    frame->attachVideo(fixture->find(QStringLiteral("shared-video-host")));

    PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QStringLiteral("e3");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::hls;
    request.url = media.hlsUrl(QStringLiteral("s1"));
    QString subtitle = request.url;
    subtitle.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
    request.subtitleUrl = subtitle;
    request.title = QStringLiteral("Phàm Nhân Tu Tiên");
    kxtest::await(engine->open(request));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().state == PlayerState::playing && engine->status().positionSec >= 1.5; }, 20000));
    const auto mpv = [&](const char* name) { return kxtest::await(engine->getMpvText(QString::fromLatin1(name))); };
    const auto subPos = [&] { return kxtest::await(engine->getMpvNumber(QStringLiteral("sub-pos"))).value_or(-1); };

    // Hidden while playing: the subtitle in its own place.
    frame->setTimings(std::chrono::milliseconds(100), std::chrono::milliseconds(700), std::chrono::milliseconds(6000),
                      std::chrono::milliseconds(300));
    frame->poke();
    ASSERT_TRUE(kxtest::runUntil([&] { return !frame->controlsVisible(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return subPos() == 100; })) << subPos();
    EXPECT_EQ(mpv("sub-ass-override"), QStringLiteral("no"));
    kxtest::runFor(300);
    fixture->grab(QStringLiteral("shared-inline-video-hidden.png"));

    // Paused, the controls show and stay: the subtitle stands over the bottom bar.
    kxtest::await(engine->pause());
    // The position is set before the override that lets it move: wait for both.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return frame->controlsVisible() && subPos() == 75 && mpv("sub-ass-override") == QStringLiteral("yes");
    })) << subPos() << " " << mpv("sub-ass-override").value_or(QString()).toStdString();
    kxtest::runFor(500);
    fixture->grab(QStringLiteral("shared-inline-video-controls.png"));

    QQuickItem* variant = fixture->find(QStringLiteral("shared-inline-variant"));
    ASSERT_NE(variant, nullptr);
    kxtest::clickItem(&fixture->view(), variant);
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture->view(), QStringLiteral("shared-inline-variant-s2")); }));
    kxtest::runFor(400);
    fixture->grab(QStringLiteral("shared-inline-video-quality.png"));
    QObject* menu = fixture->root()->findChild<QObject*>(QStringLiteral("shared-inline-variant-menu"));
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "close");

    // Playing again with the pointer off the bar, the controls hide and the subtitle goes
    // back down.
    QTest::mouseMove(&fixture->view(), QPoint(4, 4));
    kxtest::await(engine->resume());
    EXPECT_TRUE(kxtest::runUntil([&] { return !frame->controlsVisible() && subPos() == 100; })) << subPos();

    // Over the drawn picture too, a tap on the video brings the controls back and the
    // subtitle button then only switches the subtitles.
    frame->setTimings(std::chrono::milliseconds(3000), std::chrono::milliseconds(700), std::chrono::milliseconds(6000),
                      std::chrono::milliseconds(300));
    QTest::mouseClick(&fixture->view(), Qt::LeftButton, {}, frameItem->mapToScene(QPointF(200, 100)).toPoint());
    ASSERT_TRUE(kxtest::runUntil([&] { return frame->controlsVisible(); }));
    QQuickItem* subtitles = fixture->find(QStringLiteral("shared-inline-subtitles"));
    ASSERT_NE(subtitles, nullptr);
    const double before = engine->status().positionSec;
    const bool shown = engine->status().subtitlesEnabled;
    kxtest::clickItem(&fixture->view(), subtitles);
    kxtest::runFor(1500);
    EXPECT_NE(engine->status().subtitlesEnabled, shown);
    EXPECT_NE(engine->status().state, PlayerState::ended);
    EXPECT_LT(engine->status().positionSec, before + 4) << "the press seeked";

    fixture.reset();
    kxtest::await(engine->dispose());
}

}  // namespace
