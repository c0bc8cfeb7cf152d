// The libmpv engine's own rules, without libmpv: log classification, numbers and texts
// it writes, the state mapper, and the statistics with a clock the test turns.
#include "core/player/mpv_event_mapper.h"
#include "core/player/mpv_message_rules.h"
#include "core/player/network_byte_estimator.h"
#include "core/player/playback_stats_tracker.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>

using namespace kx;
using namespace std::chrono_literals;

namespace {

struct MpvMessageCase {
    const char* text;
    const char* code;  // empty: no error
    bool linkExpired;
};

TEST(MpvMessageRules, ClassifiesHttpStatusesAndOpenFailures) {
    const MpvMessageCase cases[] = {
        {"HTTP error 403 Forbidden", "LINK_EXPIRED", true},
        {"http error 410 Gone", "LINK_EXPIRED", true},
        {"Server returned 404 Not Found", "HTTP_404", false},
        {"http error 503", "HTTP_503", false},
        {"Server returned 400 Bad Request", "HTTP_400", false},
        {"HTTP error 416 Requested Range Not Satisfiable", "", false},
        {"Server returned 302", "", false},
        {"Failed to open https://cdn.korvanta.test/a.mkv.", "OPEN_FAILED", false},
        {"demux: Failed to recognize file format.", "OPEN_FAILED", false},
        {"Could not open: Failed to open", "", false},
        {"audio: underrun", "", false},
    };
    for (const MpvMessageCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<PlayerError> error = classifyMpvMessage(QString::fromUtf8(c.text));
        if (!*c.code) {
            EXPECT_FALSE(error.has_value());
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, QString::fromUtf8(c.code));
        EXPECT_EQ(error->linkExpired, c.linkExpired);
        EXPECT_FALSE(error->decoder);
    }
    EXPECT_EQ(classifyMpvMessage(QStringLiteral("http error 503"))->message,
              QString::fromUtf8("Máy chủ phim đang bận, bạn thử lại sau ít phút."));
    EXPECT_EQ(classifyMpvMessage(QStringLiteral("HTTP error 403"))->message,
              QString::fromUtf8("Link phát đã hết hạn, đang lấy link mới."));
}

TEST(MpvMessageRules, VideoOutputFailuresAreErrorsOfTheOutput) {
    EXPECT_TRUE(isVideoOutputFailure(QStringLiteral("vo"), QStringLiteral("error"), QStringLiteral("x")));
    EXPECT_TRUE(isVideoOutputFailure(QStringLiteral("vo/gpu"), QStringLiteral("fatal"), QStringLiteral("x")));
    EXPECT_TRUE(isVideoOutputFailure(QStringLiteral("cplayer"), QStringLiteral("error"),
                                     QStringLiteral("video_out init failed")));
    EXPECT_FALSE(isVideoOutputFailure(QStringLiteral("vo"), QStringLiteral("warn"), QStringLiteral("x")));
    EXPECT_FALSE(isVideoOutputFailure(QStringLiteral("vox"), QStringLiteral("error"), QStringLiteral("x")));
}

TEST(MpvMessageRules, NumbersAndTextsAreLocaleFree) {
    EXPECT_EQ(parseMpvNumber(QStringLiteral(" 12.5\n")), 12.5);
    EXPECT_FALSE(parseMpvNumber(QString()).has_value());
    EXPECT_FALSE(parseMpvNumber(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(parseMpvNumber(QStringLiteral("inf")).has_value());
    EXPECT_FALSE(parseMpvNumber(QStringLiteral("nan")).has_value());

    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
    EXPECT_EQ(mpvSecondsText(90), QStringLiteral("90.000"));
    EXPECT_EQ(mpvSecondsText(10.12345), QStringLiteral("10.123"));
    EXPECT_EQ(parseMpvNumber(QStringLiteral("1.5")), 1.5);
    QLocale::setDefault(previous);
}

TEST(MpvMessageRules, UserAgentIsTakenOutOfTheHeadersInAnyCase) {
    SplitHeaders split = splitUserAgent({{QStringLiteral("USER-AGENT"), QStringLiteral("X")},
                                         {QStringLiteral("Referer"), QStringLiteral("R, with comma")}});
    EXPECT_EQ(split.userAgent, QStringLiteral("X"));
    ASSERT_EQ(split.others.size(), 1);
    EXPECT_EQ(split.others.first().first, QStringLiteral("Referer"));
    split = splitUserAgent({{QStringLiteral("User-Agent"), QStringLiteral("X")}});
    EXPECT_TRUE(split.others.isEmpty());
}

TEST(MpvMessageRules, FontsFolderLiesBesideTheProgram) {
    EXPECT_EQ(mpvSubFontsDir(QStringLiteral("/opt/korvanta/bin/korvanta")),
              QStringLiteral("/opt/korvanta/bin/../share/korvanta/fonts/ass"));
    EXPECT_FALSE(mpvSubFontsDir(QStringLiteral("/korvanta")).has_value());
    EXPECT_FALSE(mpvSubFontsDir(QStringLiteral("korvanta")).has_value());
}

TEST(MpvMessageRules, PrintedAddressesLoseQueryAndFragment) {
    EXPECT_EQ(redactAddresses(QStringLiteral("Opening 'https://127.0.0.1:4433/media/hls/s1/seg1.ts?exp=9&sig=ab' "
                                             "for reading")),
              QStringLiteral("Opening 'https://127.0.0.1:4433/media/hls/s1/seg1.ts' for reading"));
    EXPECT_EQ(redactAddresses(QStringLiteral("http error 403 https://h/x#t=1 and https://h/y?sig=1")),
              QStringLiteral("http error 403 https://h/x and https://h/y"));
    EXPECT_EQ(redactAddresses(QStringLiteral("no address here?")), QStringLiteral("no address here?"));
}

struct MapperFixture : ::testing::Test {
    QList<PlayerEvent> events;
    MpvEventMapper mapper{[this](const PlayerEvent& e) { events.append(e); }};

    QList<PlayerState> states() const {
        QList<PlayerState> out;
        for (const PlayerEvent& e : events)
            if (const auto* s = std::get_if<PlayerStateChanged>(&e))
                out.append(s->state);
        return out;
    }
    int errors() const {
        int n = 0;
        for (const PlayerEvent& e : events)
            n += std::holds_alternative<PlayerError>(e) ? 1 : 0;
        return n;
    }
};

TEST_F(MapperFixture, StatesFollowTheInputsAndChangeOnlyOnce) {
    mapper.reset(90);
    mapper.onPlaying(true);
    mapper.onBuffering(true);
    mapper.tick();  // not started: no position
    EXPECT_EQ(states(), QList<PlayerState>{PlayerState::opening});
    mapper.onPosition(90.5);
    mapper.onBuffering(false);
    mapper.onBuffering(false);
    mapper.onPlaying(false);
    mapper.onCompleted(true);
    mapper.onPlaying(true);
    EXPECT_EQ(states(), (QList<PlayerState>{PlayerState::opening, PlayerState::buffering, PlayerState::playing,
                                            PlayerState::paused, PlayerState::ended}));
    mapper.tick();
    ASSERT_TRUE(std::holds_alternative<PlayerPosition>(events.last()));
    EXPECT_EQ(std::get<PlayerPosition>(events.last()).positionSec, 90.5);
}

TEST_F(MapperFixture, OneErrorPerLoad) {
    mapper.reset(0);
    mapper.onLog(QStringLiteral("info"), QStringLiteral("HTTP error 403"));
    EXPECT_EQ(errors(), 0);
    mapper.onLog(QStringLiteral("error"), QStringLiteral("HTTP error 403"));
    mapper.onLog(QStringLiteral("warn"), QStringLiteral("HTTP error 404"));
    EXPECT_EQ(errors(), 1);
    mapper.reset(12);
    mapper.onLog(QStringLiteral("fatal"), QStringLiteral("HTTP error 404"));
    EXPECT_EQ(errors(), 2);
}

TEST(PlaybackStatsTracker, WaitsBeforeTheFirstFrameAndAfterASeekWithinTheGraceDoNotCount) {
    PlaybackStatsTracker tracker;
    tracker.onBuffering(true, 0ms);
    tracker.onBuffering(false, 5000ms);
    EXPECT_EQ(tracker.snapshot(5000ms).stallCount, 0);
    EXPECT_EQ(tracker.snapshot(5000ms).waitMs, 0);

    tracker.onPlaybackStarted();
    tracker.setLastSeek(10000ms);
    tracker.onBuffering(true, 12000ms);  // 2 s after the seek
    tracker.onBuffering(false, 13000ms);
    EXPECT_EQ(tracker.snapshot(13000ms).stallCount, 0);
    EXPECT_EQ(tracker.snapshot(13000ms).waitMs, 0);

    tracker.setLastSeek(20000ms);
    tracker.onBuffering(true, 24000ms);  // 4 s after the seek
    tracker.onBuffering(false, 25500ms);
    EXPECT_EQ(tracker.snapshot(26000ms).stallCount, 1);
    EXPECT_EQ(tracker.snapshot(26000ms).waitMs, 1500);
}

TEST(PlaybackStatsTracker, ARunningStallIsCountedOnce) {
    PlaybackStatsTracker tracker;
    tracker.onPlaybackStarted();
    tracker.onBuffering(true, 1000ms);
    tracker.onBuffering(true, 1500ms);  // the same wait
    EXPECT_EQ(tracker.snapshot(3000ms).stallCount, 1);
    EXPECT_EQ(tracker.snapshot(3000ms).waitMs, 2000);
    tracker.onBuffering(false, 4000ms);
    EXPECT_EQ(tracker.snapshot(9000ms).waitMs, 3000);

    tracker.onBuffering(true, 10000ms);
    tracker.onSourceChanged();  // dropped without its time; needs a new start to count
    tracker.onBuffering(false, 12000ms);
    tracker.onBuffering(true, 13000ms);
    const PlayerStats stats = tracker.snapshot(14000ms);
    EXPECT_EQ(stats.stallCount, 2);
    EXPECT_EQ(stats.waitMs, 3000);
}

TEST(PlaybackStatsTracker, BitRateIsSmoothedAndHalvedOnlyWithAShortBuffer) {
    PlaybackStatsTracker tracker;
    tracker.sample(std::nullopt, 125000);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bitrateKbps, 1000);
    tracker.sample(std::nullopt, 250000);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bitrateKbps, 1400);
    tracker.sample(10, 0);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bitrateKbps, 700);
    tracker.sample(25, 0);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bitrateKbps, 700);
    tracker.sample(-3, std::nullopt);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bitrateKbps, 700);
    EXPECT_DOUBLE_EQ(tracker.snapshot(0ms).bufferedSec, 0);
}

TEST(NetworkByteEstimator, IntegratesRatesWithACappedStep) {
    NetworkByteEstimator estimator;
    estimator.addRate(1000000, 0ms);  // first sample: only the time
    EXPECT_EQ(estimator.total(), 0);
    estimator.addRate(1000000, 30000ms);  // the machine slept
    EXPECT_EQ(estimator.total(), 10000000);
    estimator.addRate(std::nullopt, 32000ms);
    estimator.addRate(500, 34000ms);
    EXPECT_EQ(estimator.total(), 10001000);
    estimator.addRate(std::numeric_limits<double>::infinity(), 36000ms);
    estimator.addRate(-1, 38000ms);
    estimator.addRate(1000, 38000ms);  // no time passed
    EXPECT_EQ(estimator.total(), 10001000);
    estimator.reset();
    estimator.addRate(1000, 40000ms);
    EXPECT_EQ(estimator.total(), 0);
}

}  // namespace
