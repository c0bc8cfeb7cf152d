// The engine's controls acting on the real libmpv: seeking, restarting after the end,
// volume and mute, stopping, and the subtitle switch with an always-on file.
#include "mpv_engine_fixture.h"

namespace {

QString mpvText(MpvPlayerEngine& engine, const char* name) {
    return kxtest::await(engine.getMpvText(QString::fromLatin1(name))).value_or(QStringLiteral("<none>"));
}

TEST_F(MpvEngineTest, SeeksStayInsideTheFileOnceItsDurationIsKnown) {
    makeEngine();
    kxtest::await(engine->configured());
    // Nothing loaded: no end to hold the target to, and the status still moves.
    kxtest::await(engine->seekTo(9999));
    EXPECT_EQ(engine->status().positionSec, 9999);
    kxtest::await(engine->seekTo(-5));
    EXPECT_EQ(engine->status().positionSec, 0);

    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2) && engine->status().durationSec > 0; })) << playerReport();
    const double duration = engine->status().durationSec;
    EXPECT_NEAR(duration, 30, 0.5);
    // The status takes the target at once, before libmpv reports the new position.
    QCoro::Task<> seeking = engine->seekTo(9999);
    EXPECT_EQ(engine->status().positionSec, duration);
    kxtest::await(std::move(seeking));
    EXPECT_TRUE(kxtest::runUntil(
        [&] { return kxtest::await(engine->getMpvNumber(QStringLiteral("time-pos"))).value_or(0) > duration - 1; }));
    seeking = engine->seekTo(-5);
    EXPECT_EQ(engine->status().positionSec, 0);
    kxtest::await(std::move(seeking));
}

TEST_F(MpvEngineTest, ResumingAfterTheEndStartsAgainFromTheTop) {
    makeEngine();
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2) && engine->status().durationSec > 0; })) << playerReport();
    kxtest::await(engine->seekTo(engine->status().durationSec - 0.5));
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::ended; }))
        << toString(engine->status().state).toStdString();

    // Leaving after the end still tells where the viewer was.
    const qsizetype before = events.size();
    kxtest::await(engine->close());
    ASSERT_GT(events.size(), before);
    const auto* closed = std::get_if<PlayerClosed>(&events.last());
    ASSERT_NE(closed, nullptr);
    EXPECT_NEAR(closed->durationSec, engine->status().durationSec, 0.01);

    kxtest::await(engine->resume());
    EXPECT_EQ(engine->status().positionSec, 0);
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::playing; }))
        << toString(engine->status().state).toStdString();
    kxtest::runFor(1200);
    const std::optional<double> position = kxtest::await(engine->getMpvNumber(QStringLiteral("time-pos")));
    ASSERT_TRUE(position.has_value());
    EXPECT_LT(*position, 5);
    EXPECT_EQ(mpvText(*engine, "pause"), QStringLiteral("no"));
}

// A file that has played to its end still holds its tracks: the audio choice stays,
// when the episode plays again from the top and in the next episode opened after it.
TEST_F(MpvEngineTest, TheAudioTracksOutliveTheEndOfAnEpisode) {
    makeEngine();
    const auto twoTracks = [&] { return engine->status().audioTracks.size() == 2; };
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil([&] { return twoTracks() && playingFrom(0.2) && engine->status().durationSec > 0; }))
        << playerReport();
    kxtest::await(engine->seekTo(engine->status().durationSec - 0.5));
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::ended; }))
        << toString(engine->status().state).toStdString();
    kxtest::runFor(300);
    EXPECT_EQ(engine->status().audioTracks.size(), 2) << "the end of the file dropped its tracks";
    EXPECT_TRUE(engine->status().audioTrackId.has_value());

    kxtest::await(engine->resume());
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->status().state == PlayerState::playing; }))
        << toString(engine->status().state).toStdString();
    // Played again from the top, the file is loaded anew: its tracks come back with it.
    EXPECT_TRUE(kxtest::runUntil(twoTracks)) << "played again from the top";

    // The next episode, same kind of file, after this one has ended once.
    PlaybackRequest next = request(media->mkvUrl(QStringLiteral("s3")), SourceKind::mkv);
    next.episodeId = QStringLiteral("e2");
    next.sourceId = QStringLiteral("s3");
    kxtest::await(engine->open(next));
    EXPECT_TRUE(kxtest::runUntil([&] { return twoTracks() && engine->status().audioTrackId.has_value(); }))
        << "the next episode has " << engine->status().audioTracks.size() << " audio tracks";
}

struct VolumeCase {
    const char* name;
    bool mutedBefore;
    double asked;
    const char* mpvVolume;
    bool mutedAfter;
};

class MpvEngineVolumeTest : public MpvEngineTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MpvEngineVolumeTest, VolumeIsClampedAndAnAudibleOneEndsMuting) {
    makeEngine();
    kxtest::await(engine->configured());
    kxtest::await(engine->setMuted(GetParam().mutedBefore));
    kxtest::await(engine->setVolume(GetParam().asked));
    EXPECT_EQ(engine->status().muted, GetParam().mutedAfter);
    EXPECT_EQ(mpvText(*engine, "mute"), GetParam().mutedAfter ? QStringLiteral("yes") : QStringLiteral("no"));
    EXPECT_EQ(mpvText(*engine, "volume"), QString::fromLatin1(GetParam().mpvVolume));
    // The status follows libmpv's own report.
    const double expected = QString::fromLatin1(GetParam().mpvVolume).toDouble();
    EXPECT_TRUE(kxtest::runUntil([&] { return engine->status().volume == expected; }))
        << engine->status().volume;
}

INSTANTIATE_TEST_SUITE_P(Rows, MpvEngineVolumeTest,
                         ::testing::Values(VolumeCase{"aboveTheTop", false, 150, "100.000000", false},
                                           VolumeCase{"audibleWhileMuted", true, 30, "30.000000", false},
                                           VolumeCase{"silentWhileMuted", true, 0, "0.000000", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MpvEngineTest, RateMustBeAboveZeroAndARelativeSeekStartsFromThePlayingPosition) {
    makeEngine();
    kxtest::await(engine->open(request(media->hlsUrl(QStringLiteral("s1")))));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.2) && engine->status().durationSec > 0; })) << playerReport();
    kxtest::await(engine->setRate(1.5));
    EXPECT_EQ(engine->status().rate, 1.5);
    EXPECT_EQ(mpvText(*engine, "speed"), QStringLiteral("1.500000"));
    for (double refused : {0.0, -1.0}) {
        EXPECT_THROW(kxtest::await(engine->setRate(refused)), PlayerEngineError) << refused;
        EXPECT_EQ(engine->status().rate, 1.5);
    }

    kxtest::await(engine->pause());
    kxtest::runFor(300);
    const double from = kxtest::await(engine->getMpvNumber(QStringLiteral("time-pos"))).value_or(-1);
    QCoro::Task<> seeking = engine->seekBy(10);
    EXPECT_NEAR(engine->status().positionSec, from + 10, 0.01);
    kxtest::await(std::move(seeking));

    // A second press before the first is done counts from the first one's target, and the
    // paused player stays there.
    QCoro::Task<> first = engine->seekBy(5);
    QCoro::Task<> second = engine->seekBy(5);
    EXPECT_NEAR(engine->status().positionSec, from + 20, 0.01);
    kxtest::await(std::move(first));
    kxtest::await(std::move(second));
    kxtest::runFor(500);
    EXPECT_NEAR(engine->status().positionSec, from + 20, 0.3);
    EXPECT_NEAR(kxtest::await(engine->getMpvNumber(QStringLiteral("time-pos"))).value_or(-1), from + 20, 0.3);
}

TEST_F(MpvEngineTest, StopLeavesAPausedEmptyPlayerWithAnEmptyMessage) {
    makeEngine();
    kxtest::await(engine->setVolume(40));
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.5) && !engine->status().audioTracks.isEmpty(); })) << playerReport();

    kxtest::await(engine->stop());
    EXPECT_EQ(engine->status().state, PlayerState::paused);
    EXPECT_EQ(engine->status().positionSec, 0);
    EXPECT_EQ(engine->status().durationSec, 0);
    EXPECT_TRUE(engine->status().audioTracks.isEmpty());
    EXPECT_EQ(engine->status().stopMessage, std::optional<QString>(QString()));
    // What libmpv reports afterwards changes none of it; volume stays.
    kxtest::runFor(1000);
    EXPECT_EQ(engine->status().state, PlayerState::paused);
    EXPECT_EQ(engine->status().positionSec, 0);
    EXPECT_EQ(engine->status().volume, 40);
    EXPECT_EQ(mpvText(*engine, "idle-active"), QStringLiteral("yes"));

    kxtest::await(engine->stop(QStringLiteral("Phiên xem đã kết thúc.")));
    EXPECT_EQ(engine->status().stopMessage, std::optional<QString>(QStringLiteral("Phiên xem đã kết thúc.")));
}

class MpvEngineAlwaysOnTest : public MpvEngineTest {
protected:
    // The service's subtitle and an always-on app file beside it.
    PlaybackRequest subtitledRequest() {
        QDir(folder.path()).mkpath(QStringLiteral("korvanta-sub"));
        appFile = folder.path() + QStringLiteral("/korvanta-sub/sub-1-2.ass");
        QFile::copy(mediaDir + QStringLiteral("/hls/subtitle.ass"), appFile);
        const QString master = media->hlsUrl(QStringLiteral("s1"));
        PlaybackRequest r = request(master);
        serviceSubtitle = master;
        serviceSubtitle.replace(QStringLiteral("master.m3u8"), QStringLiteral("subtitle.ass"));
        r.subtitleUrl = serviceSubtitle;
        r.alwaysOnSubtitleUrl = appFile;
        return r;
    }
    // The file name of libmpv's selected external subtitle track.
    QString selectedExternalSubtitle() {
        const QString sid = mpvText(*engine, "sid");
        for (int i = 0;; ++i) {
            const QString prefix = QStringLiteral("track-list/%1/").arg(i);
            const std::optional<QString> id = kxtest::await(engine->getMpvText(prefix + QStringLiteral("id")));
            if (!id)
                return {};
            if (mpvText(*engine, (prefix + QStringLiteral("type")).toLatin1().constData()) == QStringLiteral("sub") &&
                *id == sid)
                return mpvText(*engine, (prefix + QStringLiteral("external-filename")).toLatin1().constData());
        }
    }

    QTemporaryDir folder;
    QString appFile;
    QString serviceSubtitle;
};

TEST_F(MpvEngineAlwaysOnTest, SwitchingSubtitlesSwapsBetweenTheTwoFilesAndKeepsThemVisible) {
    makeEngine();
    kxtest::await(engine->open(subtitledRequest()));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.5); })) << playerReport();
    ASSERT_TRUE(kxtest::runUntil([&] { return selectedExternalSubtitle() == serviceSubtitle; }))
        << selectedExternalSubtitle().toStdString();

    kxtest::await(engine->setSubtitlesEnabled(false));
    EXPECT_FALSE(engine->status().subtitlesEnabled);
    ASSERT_TRUE(kxtest::runUntil([&] { return selectedExternalSubtitle() == appFile; }))
        << selectedExternalSubtitle().toStdString();
    EXPECT_EQ(mpvText(*engine, "sub-visibility"), QStringLiteral("yes"));

    kxtest::await(engine->setSubtitlesEnabled(true));
    ASSERT_TRUE(kxtest::runUntil([&] { return selectedExternalSubtitle() == serviceSubtitle; }))
        << selectedExternalSubtitle().toStdString();
    EXPECT_EQ(mpvText(*engine, "sub-visibility"), QStringLiteral("yes"));
}

TEST_F(MpvEngineAlwaysOnTest, AnAppFileRefusedForTheSubtitleChangesNothing) {
    makeEngine();
    kxtest::await(engine->open(subtitledRequest()));
    ASSERT_TRUE(kxtest::runUntil([&] { return playingFrom(0.5); })) << playerReport();
    const DesktopPlayerStatus before = engine->status();
    const qsizetype eventsBefore = events.size();

    const QString styled = folder.path() + QStringLiteral("/korvanta-sub/sub-3-4.ass");
    QFile::copy(appFile, styled);
    try {
        kxtest::await(engine->reloadSubtitle(styled, false, false));
        ADD_FAILURE() << "an app file was taken without the app-file flag";
    } catch (const PlayerEngineError& e) {
        EXPECT_EQ(e.code(), playererrors::badArgs);
        EXPECT_EQ(e.message(), QStringLiteral("Link phụ đề không hợp lệ."));
    }
    EXPECT_EQ(engine->status().request, before.request);
    EXPECT_FALSE(engine->status().error.has_value());
    for (qsizetype i = eventsBefore; i < events.size(); ++i)
        EXPECT_FALSE(std::holds_alternative<PlayerError>(events[i]));
    kxtest::runFor(500);
    EXPECT_EQ(selectedExternalSubtitle(), serviceSubtitle);
    EXPECT_EQ(engine->status().state, PlayerState::playing);
}

TEST_F(MpvEngineTest, AnAudioTrackLibmpvDoesNotListSelectsNothing) {
    makeEngine();
    kxtest::await(engine->open(request(media->mkvUrl(QStringLiteral("s1")), SourceKind::mkv)));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return engine->status().audioTracks.size() == 2 && engine->status().audioTrackId.has_value(); }));
    const QString chosen = *engine->status().audioTrackId;
    kxtest::await(engine->selectAudioTrack(QStringLiteral("9")));
    EXPECT_EQ(engine->status().audioTrackId, std::optional<QString>(chosen));
    EXPECT_EQ(mpvText(*engine, "aid"), chosen);

    const QString other = chosen == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
    kxtest::await(engine->selectAudioTrack(other));
    EXPECT_EQ(engine->status().audioTrackId, std::optional<QString>(other));
    EXPECT_EQ(mpvText(*engine, "aid"), other);
}

}  // namespace
