// The libmpv engine opening, loading and reporting with the real library.
#include "mpv_engine_fixture.h"

namespace {

TEST_F(MpvEngineTest, HlsOpensAtTheResumePointSendingItsHeadersOnEveryRequest) {
    makeEngine();
    PlaybackRequest r = request(media->hlsUrl(QStringLiteral("s1")));
    r.resumeSec = 10;
    r.headers = {{QStringLiteral("User-Agent"), QStringLiteral("KorvantaTest/1")},
                 {QStringLiteral("Referer"), QStringLiteral("https://korvanta.test/xem?a=1,b=2")}};
    kxtest::await(engine->open(r));
    EXPECT_EQ(engine->status().positionSec, 10);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), PlayerEvent(PlayerStateChanged{PlayerState::opening}));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(10); }))
        << playerReport();

    const QList<devservice::DevRequest> fetched = requestsUnder(QStringLiteral("/media/hls/s1/"));
    ASSERT_GE(fetched.size(), 3);  // master, media playlist, segments
    for (const devservice::DevRequest& f : fetched) {
        EXPECT_EQ(f.header("User-Agent"), "KorvantaTest/1") << f.path.toStdString();
        EXPECT_EQ(f.header("Referer"), "https://korvanta.test/xem?a=1,b=2") << f.path.toStdString();
    }
}

TEST_F(MpvEngineTest, MatroskaWithTwoAudioTracksPicksTheSurroundTrack) {
    makeEngine();
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().audioTracks.size() == 2 && engine->status().audioTrackId.has_value(); }));
    const std::optional<AudioTrackInfo> chosen = engine->status().currentAudioTrack();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->codec, QStringLiteral("eac3"));
    EXPECT_EQ(chosen->channels, 6);
    EXPECT_TRUE(engine->status().hasSubtitles);  // the file's own ASS track
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::await(engine->getMpvText(QStringLiteral("aid"))) ==
                                              chosen->id; }));
    // Byte ranges were asked for and answered.
    bool ranged = false;
    for (const devservice::DevRequest& f : requestsUnder(QStringLiteral("/media/mkv/")))
        ranged = ranged || f.hasHeader("Range");
    EXPECT_TRUE(ranged);
}

// The made file's ASS track carries no default flag, which libmpv alone would leave
// unselected: the engine selects it, whether the switch is on at load or turned on later.
TEST_F(MpvEngineTest, MatroskaSubtitleTrackWithoutDefaultFlagIsSelected) {
    for (const bool onAtLoad : {true, false}) {
        SCOPED_TRACE(onAtLoad ? "on at load" : "off at load");
        makeEngine();
        kxtest::await(engine->setSubtitlesEnabled(onAtLoad));
        kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
        ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().hasSubtitles; }));
        const auto mpv = [&](const char* name) {
            return kxtest::await(engine->getMpvText(QString::fromLatin1(name))).value_or(QString());
        };
        ASSERT_TRUE(kxtest::runUntil([&] { return mpv("sid") != QStringLiteral("no") && !mpv("sid").isEmpty(); }))
            << "sid " << mpv("sid").toStdString();
        // The selected track's details follow its selection a moment later.
        EXPECT_TRUE(kxtest::runUntil([&] { return mpv("current-tracks/sub/lang") == QStringLiteral("vie"); }))
            << "lang " << mpv("current-tracks/sub/lang").toStdString();
        EXPECT_EQ(mpv("sub-visibility"), onAtLoad ? QStringLiteral("yes") : QStringLiteral("no"));
        if (!onAtLoad) {
            kxtest::await(engine->setSubtitlesEnabled(true));
            EXPECT_EQ(mpv("sub-visibility"), QStringLiteral("yes"));
            EXPECT_NE(mpv("sid"), QStringLiteral("no"));
        }
    }
}

TEST_F(MpvEngineTest, ANewSourceOfTheEpisodeKeepsTracksAndCountersWhileTheNextEpisodeClearsThem) {
    makeEngine();
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().audioTracks.size() == 2 && engine->status().durationSec > 0; }));
    kxtest::await(engine->pollStats());
    ASSERT_TRUE(engine->status().stats.has_value());

    PlaybackRequest sameEpisode = request(media->mkvUrl(QStringLiteral("s2")), SourceKind::mkv);
    sameEpisode.sourceId = QStringLiteral("s2");
    sameEpisode.resumeSec = 5;
    kxtest::await(engine->open(sameEpisode));
    EXPECT_EQ(engine->status().audioTracks.size(), 2);
    EXPECT_GT(engine->status().durationSec, 0);
    EXPECT_TRUE(engine->status().stats.has_value());
    EXPECT_EQ(engine->status().sourceBitrateKbps, 0);  // worked out again for the new file
    EXPECT_EQ(engine->status().positionSec, 5);

    PlaybackRequest nextEpisode = request(media->mkvUrl(QStringLiteral("s3")), SourceKind::mkv);
    nextEpisode.episodeId = QStringLiteral("e2");
    kxtest::await(engine->open(nextEpisode));
    EXPECT_TRUE(engine->status().audioTracks.isEmpty());
    EXPECT_EQ(engine->status().durationSec, 0);
    EXPECT_FALSE(engine->status().stats.has_value());
    EXPECT_FALSE(engine->status().audioTrackId.has_value());
}

struct SubtitleCase {
    const char* name;
    bool alwaysOn;
    const char* visibility;
};

class MpvEngineSubtitleTest : public MpvEngineTest, public ::testing::WithParamInterface<SubtitleCase> {};

TEST_P(MpvEngineSubtitleTest, ExternalSubtitleIsLoadedAndShownPerTheSwitch) {
    makeEngine();
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("korvanta-sub"));
    const QString appFile = folder.path() + QStringLiteral("/korvanta-sub/sub-1-2.ass");
    QFile::copy(mediaDir + QStringLiteral("/hls/subtitle.ass"), appFile);

    kxtest::await(engine->setSubtitlesEnabled(false));
    const QString master = media->hlsUrl(QStringLiteral("s1"));
    PlaybackRequest r = request(master);
    QString subtitle = master;
    subtitle.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
    r.subtitleUrl = subtitle;
    if (GetParam().alwaysOn)
        r.alwaysOnSubtitleUrl = appFile;
    kxtest::await(engine->open(r));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.5); })) << playerReport();
    EXPECT_TRUE(engine->status().hasSubtitles);
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            return kxtest::await(engine->getMpvText(QStringLiteral("sub-visibility"))) ==
                       QString::fromLatin1(GetParam().visibility) &&
                   kxtest::await(engine->getMpvText(QStringLiteral("sid"))) != QStringLiteral("no");
        }));
    // The always-on file stands in for the service's subtitle.
    EXPECT_EQ(requestsUnder(QStringLiteral("/media/hls/s1/subtitle.ass")).isEmpty(), GetParam().alwaysOn);
}

INSTANTIATE_TEST_SUITE_P(AlwaysOn, MpvEngineSubtitleTest,
                         ::testing::Values(SubtitleCase{"alwaysOnShown", true, "yes"},
                                           SubtitleCase{"serviceHidden", false, "no"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MpvEngineTest, ARefusedSegmentIsOneExpiredLinkPerLoad) {
    makeEngine();
    service->script("GET", QStringLiteral("/media/hls/s1/seg002.ts"), DevReply::raw(403, "text/plain", "no"));
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return errorsWithCode(playererrors::linkExpired) == 1; }));
    EXPECT_TRUE(engine->status().error && engine->status().error->linkExpired);
    kxtest::runFor(1500);
    EXPECT_EQ(errorsWithCode(playererrors::linkExpired), 1);

    kxtest::await(engine->replaceUrl(media->hlsUrl(QStringLiteral("s1")), 3));
    EXPECT_FALSE(engine->status().error.has_value());
    EXPECT_EQ(engine->status().positionSec, 3);
    ASSERT_TRUE(kxtest::runUntil([&] { return errorsWithCode(playererrors::linkExpired) == 2; }));
    kxtest::runFor(1000);
    EXPECT_EQ(errorsWithCode(playererrors::linkExpired), 2);
}

TEST_F(MpvEngineTest, AMissingFileIsHttp404) {
    makeEngine();
    service->script("GET", QStringLiteral("/media/hls/s2/stream.m3u8"), DevReply::raw(404, "text/plain", "no"));
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s2")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return errorsWithCode(QStringLiteral("HTTP_404")) == 1; }));
    EXPECT_EQ(engine->status().error->message, QString::fromUtf8("Không tìm thấy file phim trên máy chủ."));
}

TEST_F(MpvEngineTest, AServerOutsideTheMediaTrustIsNotOpened) {
    QTemporaryDir folder;
    const QString otherCa = folder.path() + QStringLiteral("/other.pem");
    kxtest::detail::runOpenssl(folder.path(),
                               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                                QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                QStringLiteral("/CN=Other CA"), QStringLiteral("-keyout"), QStringLiteral("k.pem"),
                                QStringLiteral("-out"), otherCa});
    makeEngine(otherCa);
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    kxtest::runFor(3000);
    EXPECT_TRUE(requestsUnder(QStringLiteral("/media/")).isEmpty());
    EXPECT_NE(engine->status().state, PlayerState::playing);
}

TEST_F(MpvEngineTest, APlaylistCannotReachLocalFilesAndNoFileIsWritten) {
    QTemporaryDir folder;
    const QString local = folder.path() + QStringLiteral("/local.ts");
    ASSERT_TRUE(QFile::copy(mediaDir + QStringLiteral("/hls/seg000.ts"), local));
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int i = 0; i < 3; ++i)
        playlist += "#EXTINF:2.0,\n" + QUrl::fromLocalFile(local).toEncoded() + "\n";
    playlist += "#EXT-X-ENDLIST\n";
    service->script("GET", QStringLiteral("/media/hls/s3/stream.m3u8"),
                    DevReply::raw(200, "application/vnd.apple.mpegurl", playlist));

    const QString url = media->hlsUrl(QStringLiteral("s3"));
    const QByteArray query = QUrl(url).query(QUrl::FullyEncoded).toUtf8();
    QSet<QString> before;
    for (QDirIterator it(QDir::tempPath(), QDir::Files); it.hasNext();)
        before.insert(it.next());

    makeEngine();
    kxtest::await(engine->open(request(url)));
    kxtest::runFor(3000);
    EXPECT_NE(engine->status().state, PlayerState::playing);
    EXPECT_EQ(engine->status().positionSec, 0);
    for (QDirIterator it(QDir::tempPath(), QDir::Files); it.hasNext();) {
        const QString path = it.next();
        if (before.contains(path))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            EXPECT_FALSE(file.read(1 << 20).contains(query)) << "the link was written to " << path.toStdString();
    }
}

TEST_F(MpvEngineTest, ABadAddressIsRefusedAndStopsTheTimers) {
    makeEngine();
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return statsEvents() >= 1; }));

    try {
        kxtest::await(engine->replaceUrl(QStringLiteral("http://cdn.korvanta.test/x.m3u8"), 0));
        FAIL() << "the call did not fail";
    } catch (const PlayerEngineError& e) {
        EXPECT_EQ(e.code(), playererrors::badArgs);
        EXPECT_EQ(e.message(), QString::fromUtf8("Link phát không hợp lệ."));
    }
    EXPECT_EQ(errorsWithCode(playererrors::badArgs), 1);
    ASSERT_TRUE(engine->status().error.has_value());
    EXPECT_EQ(engine->status().error->code, playererrors::badArgs);
    const int statsBefore = statsEvents();
    kxtest::runFor(2600);
    EXPECT_EQ(statsEvents(), statsBefore);

    EXPECT_THROW(kxtest::await(engine->open(request(QStringLiteral("file:///etc/passwd")))), PlayerEngineError);
    EXPECT_EQ(errorsWithCode(playererrors::badArgs), 2);
}

TEST_F(MpvEngineTest, DisposingTwiceReleasesTheHandleOnce) {
    kxtest::runFor(5500);  // handles of earlier tests are gone by now
    makeEngine();
    kxtest::await(engine->configured());
    const int before = MpvPlayer::destroyedHandles();
    kxtest::await(engine->dispose());
    kxtest::await(engine->dispose());
    kxtest::runFor(4000);
    EXPECT_EQ(MpvPlayer::destroyedHandles(), before);  // released 5 s after dispose
    ASSERT_TRUE(kxtest::runUntil([&] { return MpvPlayer::destroyedHandles() > before; }));
    kxtest::runFor(300);
    EXPECT_EQ(MpvPlayer::destroyedHandles(), before + 1);
    EXPECT_THROW(kxtest::await(engine->pause()), std::exception);
    engine.reset();
}

TEST_F(MpvEngineTest, StatisticsComeEveryTwoSecondsWithTheFilesBitRate) {
    makeEngine();
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2); })) << playerReport();
    const int first = statsEvents();
    kxtest::runFor(4500);
    EXPECT_GE(statsEvents() - first, 2);
    EXPECT_LE(statsEvents() - first, 3);
    ASSERT_TRUE(engine->status().stats.has_value());
    EXPECT_EQ(engine->status().stats->networkBytes, 0);  // 127.0.0.1 is not the network
    const double size = QFileInfo(mediaDir + QStringLiteral("/two-audio.mkv")).size();
    const double expected = size * 8 / 1000 / engine->status().durationSec;
    EXPECT_NEAR(engine->status().sourceBitrateKbps, expected, expected * 0.01);
}

}  // namespace

namespace {

// Every option the engine writes at start is one this libmpv has: nothing is printed.
TEST_F(MpvEngineTest, StartingWritesOnlyOptionsThisLibmpvHas) {
    makeEngine();
    kxtest::await(engine->configured());
    for (const QString& line : g_mpvTestMessages)
        EXPECT_FALSE(line.contains(QStringLiteral("không đặt được"))) << line.toStdString();
}

}  // namespace
