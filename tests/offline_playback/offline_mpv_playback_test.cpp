// A finished download played by the real libmpv engine (no video, no audio device) from
// the loopback file service: it plays, seeks to the middle with byte ranges, and the
// files are gone once the offline player stops. Needs scripts/make-media's media.
#include "core/offline/offline_item.h"
#include "core/player/desktop_player_status.h"
#include "core/player/mpv_player_engine.h"
#include "features/downloads/offline_player.h"
#include "platform/net/loopback_file_service.h"

#include "test_support.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

using namespace kx;

namespace {

class OfflineMpvPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        mediaDir = kxtest::testMediaDir();
        if (mediaDir.isEmpty())
            GTEST_SKIP() << kxtest::noTestMedia;
    }

    static std::shared_ptr<MpvPlayerEngine> quietEngine() {
        MpvPlayerEngineOptions options;
        options.nullAudio = true;
        return std::make_shared<MpvPlayerEngine>(std::move(options));
    }

    static bool playingFrom(const MpvPlayerEngine& engine, double seconds) {
        return engine.status().state == PlayerState::playing && engine.status().positionSec >= seconds;
    }

    QString mediaDir;
};

}  // namespace

TEST_F(OfflineMpvPlaybackTest, PlaysAndSeeksOverLoopbackWithByteRanges) {
    std::unique_ptr<LoopbackFileService> files =
        LoopbackFileService::start({{QStringLiteral("video.mkv"), mediaDir + QStringLiteral("/two-audio.mkv")}});
    ASSERT_TRUE(files);
    std::shared_ptr<MpvPlayerEngine> engine = quietEngine();
    PlaybackRequest request;
    request.episodeId = QStringLiteral("e1");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::mkv;
    request.url = files->urlOf(QStringLiteral("video.mkv"));
    request.title = QStringLiteral("Phim đã tải");
    kxtest::await(engine->open(request));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(*engine, 0.2) && engine->status().durationSec > 0; }, 15000));
    const double middle = engine->status().durationSec / 2;
    kxtest::await(engine->seekTo(middle));
    EXPECT_TRUE(kxtest::runUntil([&] { return playingFrom(*engine, middle); }, 15000))
        << engine->status().positionSec;
    // The player reads the file by ranges (the small sample may be cached whole at once).
    EXPECT_GE(files->partialAnswers(), 1);
    kxtest::await(engine->dispose());
}

TEST_F(OfflineMpvPlaybackTest, TheFilesAreGoneAfterStop) {
    std::shared_ptr<MpvPlayerEngine> engine;
    OfflinePlayerDeps deps;
    deps.engineFactory = [&engine]() -> std::shared_ptr<PlayerEngine> {
        engine = quietEngine();
        return engine;
    };
    deps.canUseNet = [] { return false; };
    std::shared_ptr<OfflinePlayer> player = OfflinePlayer::create(std::move(deps));
    OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s1");
    item.dirPath = mediaDir;
    item.status = OfflineStatus::completed;
    item.fileName = QStringLiteral("two-audio.mkv");
    kxtest::await(player->play(item));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(*engine, 0.2); }, 15000));
    const QString url = engine->status().request->url;
    kxtest::await(player->stop());
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
    kxtest::runUntil([&curl] { return curl.state() == QProcess::NotRunning; }, 30000);
    EXPECT_EQ(curl.exitCode(), 7);  // nothing listens any more
}
