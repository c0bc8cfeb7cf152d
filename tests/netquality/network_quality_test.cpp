/*
 * Checks how playback samples become a network level (green, orange or red), how a speed is
 * printed, and how a level becomes a headline, hints and a tip. The tracker tests feed hand-made
 * samples with explicit times into a tracker, so minutes of playback pass without waiting. A
 * tracker keeps state between calls: recent speeds, past stalls, the shown level and the current
 * streak. The order and spacing of the calls are therefore part of each test. The text tests need
 * no such state and compare the results of single calls.
 */
#include "core/netquality/format_mbps.h"
#include "core/netquality/net_advice.h"
#include "core/netquality/network_quality_tracker.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kx;

namespace {

const QDateTime trackerStart(QDate(2025, 3, 14), QTime(20, 0), Qt::UTC);

// The cast drops any fraction of a millisecond, so a millisecond is the finest step a test can
// use: 0.001 s past a boundary.
QDateTime atSec(double seconds) {
    return trackerStart.addMSecs(qint64(seconds * 1000));
}

// Stalls and wait are running totals, not amounts per sample. Passing the same count again means
// nothing new happened; a higher one than in the sample before is a new stall or a growing wait.
PlayerStats trackerStats(double kbps, double buffered, qint64 stalls = 0, qint64 waitMs = 0) {
    return PlayerStats{.bitrateKbps = kbps, .bufferedSec = buffered, .stallCount = stalls, .waitMs = waitMs};
}

// A bitrate of 0 means it is not known, which takes the speed out of the decision and leaves the
// buffer to set the level.
struct RawCase {
    const char* name;
    double bitrate;
    PlayerStats sample;
    NetLevel expected;
};

// The first reading is shown at once, so a fresh tracker's reading is the raw level.
TEST(NetworkQualityTracker, RawLevelsOfAFirstReading) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The pairs sit on either side of each threshold. By buffer, under 10 s is red and under 30 s
    // orange. By speed, less than the bitrate is red and less than 1.5 times it orange: for 8,000
    // that is 12,000. The speed cases use a 40 s buffer, which is green by itself yet below the 60
    // s from which speed stops counting.
    const std::vector<RawCase> cases = {
        {"buffer 9.9 s", 0, trackerStats(0, 9.9), NetLevel::red},
        {"buffer 10 s", 0, trackerStats(0, 10), NetLevel::orange},
        {"buffer 29.9 s", 0, trackerStats(0, 29.9), NetLevel::orange},
        {"buffer 30 s", 0, trackerStats(0, 30), NetLevel::green},
        {"7,999 of 8,000", 8000, trackerStats(7999, 40), NetLevel::red},
        {"11,999 of 8,000", 8000, trackerStats(11999, 40), NetLevel::orange},
        {"12,000 of 8,000", 8000, trackerStats(12000, 40), NetLevel::green},
        {"buffer 60 s ignores the speed", 8000, trackerStats(0, 60), NetLevel::green},
        {"buffer 59.9 s counts it", 8000, trackerStats(0, 59.9), NetLevel::red},
        {"no bitrate ignores the speed", 0, trackerStats(0, 40), NetLevel::green},
        {"infinite speed counts as 0", 8000, trackerStats(inf, 40), NetLevel::red},
        {"no speed counts as 0", 8000, trackerStats(nan, 40), NetLevel::red},
    };
    for (const RawCase& c : cases) {
        // A new tracker for each case, since a shared one would hold back level changes until a
        // streak had built up.
        NetworkQualityTracker tracker(c.bitrate);
        EXPECT_EQ(tracker.add(c.sample, trackerStart).level, c.expected) << c.name;
    }
}

TEST(NetworkQualityTracker, GrowingWaitIsRedWhateverTheBufferAndSpeed) {
    NetworkQualityTracker tracker(1000);
    EXPECT_EQ(tracker.add(trackerStats(50000, 100, 0, 0), atSec(0)).level, NetLevel::green);
    // Worsening needs two readings in a row.
    EXPECT_EQ(tracker.add(trackerStats(50000, 100, 0, 500), atSec(2)).level, NetLevel::green);
    // The wait total rose twice, 0 to 500 to 900 ms, giving two red readings in a row. Neither the
    // 100 s buffer nor a speed far above the needed 1,500 prevents it.
    EXPECT_EQ(tracker.add(trackerStats(50000, 100, 0, 900), atSec(4)).level, NetLevel::red);
    // A fresh tracker's first sample never counts a wait.
    NetworkQualityTracker fresh(1000);
    EXPECT_EQ(fresh.add(trackerStats(50000, 100, 0, 500), atSec(0)).level, NetLevel::green);
}

TEST(NetworkQualityTracker, ThroughputIsTheMeanOfTheLastThreeSamples) {
    NetworkQualityTracker tracker(0);
    EXPECT_DOUBLE_EQ(tracker.add(trackerStats(3000, 40), atSec(0)).throughputKbps, 3000);
    EXPECT_DOUBLE_EQ(tracker.add(trackerStats(6000, 40), atSec(1)).throughputKbps, 4500);
    EXPECT_DOUBLE_EQ(tracker.add(trackerStats(9000, 40), atSec(2)).throughputKbps, 6000);
    // The fourth sample pushes out the first: (6000 + 9000 + 12000) / 3 = 9000. With all four the
    // mean would be 7500.
    const NetQualityReading reading = tracker.add(trackerStats(12000, 40, 4), atSec(3));
    EXPECT_DOUBLE_EQ(reading.throughputKbps, 9000);
    EXPECT_EQ(reading.stalls, 4);
    EXPECT_DOUBLE_EQ(reading.bufferedSec, 40);
}

TEST(NetworkQualityTracker, AStallKeepsTheLevelOrangeFor120Seconds) {
    // Pins the boundary as inclusive. At age 120 the first of the three readings is still orange,
    // so at most two green ones follow and orange stays. At 121 all three are green, and the third
    // changes the level.
    for (const auto& [ageSec, expected] :
         std::vector<std::pair<double, NetLevel>>{{120, NetLevel::orange}, {121, NetLevel::green}}) {
        NetworkQualityTracker tracker(0);
        tracker.add(trackerStats(0, 40, 0), atSec(0));
        tracker.add(trackerStats(0, 40, 1), atSec(1));  // a stall at 1 s: orange raw
        tracker.add(trackerStats(0, 40, 1), atSec(2));  // shown orange after two
        // Three readings in a row to improve, all at the stall's age or later.
        NetLevel shown = NetLevel::orange;
        for (int i = 0; i < 3; ++i)
            shown = tracker.add(trackerStats(0, 40, 1), atSec(1 + ageSec + i * 0.001)).level;
        EXPECT_EQ(shown, expected) << ageSec;
    }
}

TEST(NetworkQualityTracker, HintAfterTenSecondsOfRedOrTwoStalls) {
    NetworkQualityTracker red(0);
    EXPECT_FALSE(red.add(trackerStats(0, 5), atSec(0)).hint);
    EXPECT_FALSE(red.add(trackerStats(0, 5), atSec(9)).hint);
    // Red has lasted exactly 10 s here, so the boundary itself already gives the hint.
    EXPECT_TRUE(red.add(trackerStats(0, 5), atSec(10)).hint);

    NetworkQualityTracker stalls(0);
    stalls.add(trackerStats(0, 100, 0), atSec(0));
    EXPECT_FALSE(stalls.add(trackerStats(0, 100, 1), atSec(100)).hint);
    // At 230 s the stall is 130 s old and no longer makes the reading orange. Without this
    // reading, the one at 240 s would be the second orange in a row and the level would change.
    stalls.add(trackerStats(0, 100, 1), atSec(230));  // green again: the streak ends
    const NetQualityReading twoStalls = stalls.add(trackerStats(0, 100, 2), atSec(240));
    EXPECT_TRUE(twoStalls.hint);
    EXPECT_EQ(twoStalls.level, NetLevel::green);  // one orange reading is not enough
    // The first stall is forgotten after 300 s.
    EXPECT_TRUE(stalls.add(trackerStats(0, 100, 2), atSec(400)).hint);
    // The stall from 100 s is now just over 300 s old, which leaves the one from 240 s, and one
    // stall is too few for a hint.
    EXPECT_FALSE(stalls.add(trackerStats(0, 100, 2), atSec(400.001)).hint);
    // A count that went down records nothing.
    EXPECT_FALSE(stalls.add(trackerStats(0, 100, 0), atSec(401)).hint);
}

// Shown levels for raw readings after a first one; each letter one reading.
QList<NetLevel> shownLevels(const QString& rawLevels) {
    auto sample = [](QChar c) {
        // Raw levels by buffer alone, no bitrate: 40 s green, 20 s orange, 5 s red.
        return trackerStats(0, c == QLatin1Char('g') ? 40 : c == QLatin1Char('o') ? 20 : 5);
    };
    // With no bitrate, stalls or waits, the buffer alone sets each raw level, so the letters
    // control the sequence exactly.
    NetworkQualityTracker tracker(0);
    QList<NetLevel> shown;
    for (int i = 0; i < rawLevels.size(); ++i)
        shown.append(tracker.add(sample(rawLevels.at(i)), atSec(i)).level);
    return shown;
}

QString levelLetters(const QList<NetLevel>& levels) {
    QString letters;
    for (NetLevel level : levels)
        letters += level == NetLevel::green ? QLatin1Char('g') : level == NetLevel::orange ? QLatin1Char('o') : QLatin1Char('r');
    return letters;
}

TEST(NetworkQualityTracker, HysteresisSequences) {
    // Left is raw, right is shown. In "rgog" the three readings after red are all better, and the
    // worst of them, orange, is shown on the third. In "googro" orange shows at the third letter;
    // then one better and one worse reading each start a streak that never completes.
    const std::vector<std::pair<QString, QString>> cases = {
        {"r", "r"},                // the first reading shows at once
        {"grr", "ggr"},            // worse on the second in a row
        {"gro", "ggo"},            // the milder of the streak
        {"grgr", "gggg"},          // a green reading resets the streak
        {"rggg", "rrrg"},          // better on the third in a row
        {"rgog", "rrro"},          // the worse of the streak
        {"rgrggg", "rrrrrg"},
        {"googro", "ggoooo"},      // flipping direction starts again
        {"orgg", "oooo"},          // worse, then better: the streak starts over
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(levelLetters(shownLevels(raw)), expected) << raw.toStdString();
}

TEST(NetworkQualityTracker, SetBitrateRestartsTheAverageButKeepsTheShownLevelAndStalls) {
    NetworkQualityTracker tracker(8000);
    tracker.add(trackerStats(2000, 5, 0), atSec(0));  // red at once
    tracker.add(trackerStats(2000, 5, 1), atSec(1));
    tracker.setBitrate(1000);
    EXPECT_EQ(tracker.bitrateKbps(), 1000);
    // The need is now 1.5 × 1000 = 1500, which 2000 covers, but the fresh stalls keep this reading
    // orange. That is better than red, yet only the first of the three needed.
    const NetQualityReading after = tracker.add(trackerStats(2000, 40, 2), atSec(10));
    EXPECT_DOUBLE_EQ(after.throughputKbps, 2000);  // the old samples are gone
    EXPECT_DOUBLE_EQ(after.needKbps, 1500);
    EXPECT_EQ(after.level, NetLevel::red);  // still shown; one better reading
    EXPECT_TRUE(after.hint);                // red since 0 s, and two stalls
}

// ---------------------------------------------------------------- texts

TEST(FormatMbps, Table) {
    // Below 10 there is one decimal after a comma, from 10 on none, and halves round up: 4.25
    // gives "4,3" and 10.5 gives "11". Negative and non-finite rates give a bare "0", unlike a
    // true zero, "0,0".
    const std::vector<std::pair<double, QString>> cases = {
        {0.04, "0,0"}, {0.05, "0,1"}, {4.25, "4,3"}, {4.2, "4,2"}, {9.94, "9,9"}, {10, "10"},
        {10.4, "10"}, {10.5, "11"}, {99.5, "100"}, {-0.1, "0"}, {0, "0,0"},
        {std::numeric_limits<double>::infinity(), "0"}, {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(formatMbps(rate), text) << rate;
}

// Keeps the order of the hints, so the comparisons below also fix the order in which they are
// offered.
QList<NetHintKind> hintKinds(const NetAdvice& advice) {
    QList<NetHintKind> kinds;
    for (const NetHint& hint : advice.hints)
        kinds.append(hint.kind);
    return kinds;
}

TEST(NetAdvice, HeadlinesHintsAndTips) {
    using K = NetHintKind;
    const NetAdvice green = buildNetAdvice(true, true, NetLevel::green, NetKind::wifi, QStringLiteral("1080p"));
    EXPECT_EQ(green.headline, QStringLiteral("Mạng ổn định"));
    EXPECT_TRUE(green.hints.isEmpty());
    EXPECT_EQ(green.tip, QStringLiteral("Mạng đủ cho bản 1080p."));

    // Together with the cases below, this shows what the flags do: the first adds the download
    // hint, the second the lighter variant. Without a lighter variant, the tip also says that the
    // quality cannot be lowered.
    const NetAdvice bare = buildNetAdvice(false, false, NetLevel::orange, NetKind::wifi, QStringLiteral("này"));
    EXPECT_EQ(bare.headline, QStringLiteral("Mạng chập chờn với bản này"));
    EXPECT_EQ(hintKinds(bare), (QList<K>{K::pauseToBuffer, K::speedTest}));
    EXPECT_EQ(bare.tip, QStringLiteral("Mẹo: chuyển sang Wi-Fi 5 GHz hoặc đến gần bộ phát. Phim chỉ có bản này nên "
                                       "không hạ chất lượng được."));

    const NetAdvice full = buildNetAdvice(true, true, NetLevel::red, NetKind::cellular, QStringLiteral("720p"));
    EXPECT_EQ(full.headline, QStringLiteral("Mạng không đủ cho bản 720p"));
    EXPECT_EQ(hintKinds(full), (QList<K>{K::pauseToBuffer, K::lighterVariant, K::download, K::speedTest}));
    EXPECT_EQ(full.hints.at(0).text, QStringLiteral("Tạm dừng 2 phút để đệm trước"));
    EXPECT_EQ(full.hints.at(1).text, QStringLiteral("Chuyển sang bản nhẹ hơn"));
    EXPECT_EQ(full.hints.at(2).text, QStringLiteral("Tải về rồi xem"));
    EXPECT_EQ(full.hints.at(3).text, QStringLiteral("Đo tốc độ mạng"));
    EXPECT_EQ(full.tip, QStringLiteral("Mẹo: chuyển sang Wi-Fi khi có thể, hoặc tải tập về lúc có Wi-Fi."));

    EXPECT_EQ(buildNetAdvice(false, true, NetLevel::red, NetKind::ethernet, "x").tip,
              QStringLiteral("Mẹo: kiểm tra dây mạng và bộ chia mạng."));
    EXPECT_EQ(hintKinds(buildNetAdvice(true, false, NetLevel::red, NetKind::ethernet, "x")),
              (QList<K>{K::pauseToBuffer, K::download, K::speedTest}));
    // Both kinds get the same tip, which names Wi-Fi and cable alike because the connection in use
    // is not known to be either.
    for (NetKind kind : {NetKind::other, NetKind::none})
        EXPECT_EQ(buildNetAdvice(false, true, NetLevel::orange, kind, "x").tip,
                  QStringLiteral("Mẹo: chuyển sang Wi-Fi 5 GHz, đến gần bộ phát hoặc cắm dây mạng."));
}

}  // namespace
