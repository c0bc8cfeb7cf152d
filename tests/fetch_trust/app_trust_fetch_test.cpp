// Every kind of fetch the app makes reaches a server whose certificate only the
// development CA signed, once that CA is the app's own (KORVANTA_DEV_EXTRA_CA): pictures,
// the seek preview's sprite drawn by QML, thumbnail tracks, subtitle texts, and what
// libmpv plays (video and story audio). Each fetch goes the app's default way, with no
// trust given by the test. The app reads its trust once a process, so this area sets the
// CA before anything else reads it; run in one process with other areas first, it skips.
#include "../story/story_audio_service.h"
#include "core/network/media_trust.h"
#include "core/network/platform_transport.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/playback_thumbnails.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "services/player/thumbnail_track_loader.h"
#include "main.h"
#include "qt_printers.h"
#include "test_media.h"
#include "test_support.h"
#include "test_tls.h"
#include "ui/image_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

using namespace kx;
using namespace std::chrono_literals;

namespace {

class AppTrustFetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the app's trust is first read; the joined CA file for libmpv goes into a
        // data folder of this run.
        static QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("KORVANTA_DEV_EXTRA_CA", kxtest::testTls().caPath.toUtf8());
    }

    void SetUp() override {
        const QSslCertificate ca = kxtest::testTls().ca.first();
        if (!platformTrust().extraRoots().contains(ca))
            GTEST_SKIP() << "the app's trust was read before the test CA was set; run with --kx-area=fetch_trust";
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.keysDir = kxtest::testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        service->route("GET", QStringLiteral("/subs/trust.ass"), [](const devservice::DevRequest&) {
            return devservice::DevReply::raw(200, "text/x-ssa; charset=utf-8",
                                             "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, "
                                             "Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                                             "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Xin chào\n");
        });
    }

    QString previewBase(const QString& episode) const {
        return service->origin() + QStringLiteral("/media/preview/") + episode;
    }

    // The status of the seek preview's picture once it stopped loading (Image.Ready is 1,
    // Image.Error 3), in an engine prepared as the app prepares its own.
    int previewStatus(const QString& sprite, bool appFactory) {
        QQmlEngine engine;
        prepareQmlEngine(engine);
        if (!appFactory)
            engine.setNetworkAccessManagerFactory(nullptr);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Korvanta\nSeekPreviewThumb { width: 192; image: \"" + sprite.toUtf8() +
                              "\" }\n",
                          QUrl(QStringLiteral("qrc:/fetch_trust/Preview.qml")));
        std::unique_ptr<QObject> preview(component.create());
        EXPECT_NE(preview, nullptr) << component.errorString().toStdString();
        if (!preview)
            return -1;
        auto* image = preview->findChild<QQuickItem*>(QStringLiteral("seek-preview-image"));
        EXPECT_NE(image, nullptr);
        if (!image)
            return -1;
        EXPECT_TRUE(kxtest::runUntil([&] { return image->property("status").toInt() != 2; }, 20000));
        return image->property("status").toInt();
    }

    std::unique_ptr<devservice::DevService> service;
};

TEST_F(AppTrustFetchTest, TheSeekPreviewDrawsItsSpriteOnlyUnderTheAppTrust) {
    // Without the app's factory QML fetches under Qt's own roots, which lack the CA.
    EXPECT_EQ(previewStatus(previewBase(QStringLiteral("plain-e1")) + QStringLiteral("/sprite.png"), false), 3);
    EXPECT_EQ(previewStatus(previewBase(QStringLiteral("trusted-e1")) + QStringLiteral("/sprite.png"), true), 1);
}

TEST_F(AppTrustFetchTest, PicturesThumbnailTracksAndSubtitleTextsAreFetched) {
    ImageLoader images(makePlatformTransport(), {});
    const QImage picture =
        kxtest::await(images.load(previewBase(QStringLiteral("e1")) + QStringLiteral("/sprite.png"), std::nullopt), 20000);
    EXPECT_FALSE(picture.isNull());

    PlaybackThumbnails thumbnails;
    thumbnails.sprite = previewBase(QStringLiteral("e2")) + QStringLiteral("/sprite.png");
    thumbnails.vtt = previewBase(QStringLiteral("e2")) + QStringLiteral("/track.vtt");
    HttpThumbnailTrackLoader tracks;
    EXPECT_FALSE(kxtest::await(tracks.load(thumbnails, {}), 20000).isEmpty());

    // The copy is the fetched text; the served address comes back when the fetch fails.
    HlsSubtitleStyler styler;
    const QString subtitle = service->origin() + QStringLiteral("/subs/trust.ass");
    const QString copy = kxtest::await(styler.rawPath(subtitle, {}), 20000);
    EXPECT_NE(copy, subtitle);
    QFile::remove(copy);
}

TEST_F(AppTrustFetchTest, LibmpvPlaysVideoAndStoryAudio) {
    const QString mediaDir = kxtest::testMediaDir();
    if (mediaDir.isEmpty())
        GTEST_SKIP() << kxtest::noTestMedia;
    devservice::DevMedia media(*service, mediaDir);
    MpvPlayerEngineOptions options;
    options.nullAudio = true;
    MpvPlayerEngine video(std::move(options));
    PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QStringLiteral("e1");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::hls;
    request.url = media.hlsUrl(QStringLiteral("s1"));
    kxtest::await(video.open(request));
    EXPECT_TRUE(kxtest::runUntil([&] {
        return video.status().state == PlayerState::playing && video.status().positionSec > 0.5;
    })) << toString(video.status().state).toStdString();
    kxtest::await(video.dispose());

    kxtest::StoryAudioService stand;
    MpvStoryAudioEngineOptions audioOptions;
    audioOptions.nullAudio = true;
    const auto audio = kxtest::await(MpvStoryAudioEngine::create(audioOptions));
    bool playing = false;
    QObject::connect(audio.get(), &StoryAudioEngine::position, [&playing](qint64 ms) { playing = playing || ms > 500; });
    kxtest::await(audio->open(stand.partUrl(QStringLiteral("mot-phan"), 1), true, 0s));
    EXPECT_TRUE(kxtest::runUntil([&] { return playing; }));
    kxtest::await(audio->dispose());
}

}  // namespace
