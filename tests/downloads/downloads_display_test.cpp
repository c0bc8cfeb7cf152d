// The shared downloads texts and lists, with the desktop screen's number formats beside
// the shared ones where the two share a name but not a rule.
#include "core/offline/download_progress.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/win_downloads_logic.h"

#include "download_rules_records.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kx;
using kxtest::RulesRecord;
using kxtest::rulesGiB;
using kxtest::rulesKiB;
using kxtest::rulesMiB;

namespace {

// Pins the texts, ordering, grouping and storage verdicts the downloads screens show, mostly as
// tables of inputs with the exact expected string. Where the shared and the desktop functions have
// similar jobs, one row feeds the same input to both, so a difference between them is a stated
// expectation and not an accident. Records come from RulesRecord and convert to OfflineItem when
// passed on. The expected texts are Vietnamese with a decimal comma and are compared in full, so a
// change of wording, spacing or rounding fails a row.
constexpr double displayTestNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double displayTestInf = std::numeric_limits<double>::infinity();

// Reduces a list to its episode ids, so that order and membership compare in one line with a
// readable failure.
QStringList displayTestIds(const QList<OfflineItem>& items) {
    QStringList ids;
    for (const OfflineItem& item : items)
        ids.append(item.episodeId);
    return ids;
}

}  // namespace

TEST(DownloadsNumbers, RoundingAndDecimals) {
    // Halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3, not -2.
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(2.49), 2);
    EXPECT_EQ(decimal1(1.5), QStringLiteral("1,5"));
    // Rounding to one decimal can carry into the whole part, so 99.99 prints as 100,0.
    EXPECT_EQ(decimal1(99.99), QStringLiteral("100,0"));
    EXPECT_EQ(trim0(QStringLiteral("2,0")), QStringLiteral("2"));
    // Only a ",0" at the very end is cut. Here ",0" is followed by a 5, and "20" has no comma, so
    // both stay as they are.
    EXPECT_EQ(trim0(QStringLiteral("2,05")), QStringLiteral("2,05"));
    EXPECT_EQ(trim0(QStringLiteral("20")), QStringLiteral("20"));
    EXPECT_EQ(twoDigits(5), QStringLiteral("05"));
    EXPECT_EQ(twoDigits(0), QStringLiteral("00"));
    // The two digits are a minimum width; longer numbers are not cut.
    EXPECT_EQ(twoDigits(123), QStringLiteral("123"));
}

// Sizes: the shared text floors from 100 GB and rounds KB; the desktop one rounds from
// 100 GB and rounds KB up.
struct SizeCase {
    qint64 bytes;
    const char* shared;
    const char* desktop;
};

class DownloadsSizeTexts : public testing::TestWithParam<SizeCase> {};

// Feeds one byte count to both formatters. The expected strings are read as UTF-8, which the
// Vietnamese texts of the later tables need too.
TEST_P(DownloadsSizeTexts, SharedAndDesktop) {
    EXPECT_EQ(formatSize(GetParam().bytes), QString::fromUtf8(GetParam().shared));
    EXPECT_EQ(win_downloads::formatGb(GetParam().bytes), QString::fromUtf8(GetParam().desktop));
}

INSTANTIATE_TEST_SUITE_P(Bytes, DownloadsSizeTexts,
                         testing::Values(SizeCase{-5, "0 GB", "0 GB"}, SizeCase{0, "0 GB", "0 GB"},
                                         SizeCase{1, "1 KB", "1 KB"}, SizeCase{1100, "1 KB", "2 KB"},
                                         SizeCase{1023, "1 KB", "1 KB"},
                                         SizeCase{rulesMiB - 1, "1024 KB", "1024 KB"},
                                         SizeCase{rulesMiB, "1 MB", "1 MB"},
                                         SizeCase{rulesMiB * 3 / 2, "2 MB", "2 MB"},
                                         SizeCase{rulesGiB, "1,0 GB", "1,0 GB"},
                                         SizeCase{rulesGiB * 3 / 2, "1,5 GB", "1,5 GB"},
                                         SizeCase{100 * rulesGiB - 1, "100,0 GB", "100,0 GB"},
                                         SizeCase{100 * rulesGiB, "100 GB", "100 GB"},
                                         SizeCase{150 * rulesGiB + rulesGiB / 2, "150 GB", "151 GB"},
                                         SizeCase{5000 * rulesGiB, "5000 GB", "5000 GB"}));

struct SpeedCase {
    double bytesPerSecond;
    const char* shared;
    const char* desktop;
};

class DownloadsSpeedTexts : public testing::TestWithParam<SpeedCase> {};

// The two functions share a name, so the desktop one is called through its namespace; the
// unqualified call is the shared rule.
TEST_P(DownloadsSpeedTexts, SharedAndDesktop) {
    EXPECT_EQ(formatSpeed(GetParam().bytesPerSecond), QString::fromUtf8(GetParam().shared));
    EXPECT_EQ(win_downloads::formatSpeed(GetParam().bytesPerSecond), QString::fromUtf8(GetParam().desktop));
}

// A speed that is zero, negative, NaN or infinite gives no shared text, which lets a caller drop
// that part of the line, while the desktop always prints 0 KB. 300 bytes per second are 0.29 KB:
// the shared text lifts this to 1, the desktop rounds it to 0. From 1 MB the shared text trims a
// trailing ",0" and the desktop keeps it, so 2 MB stands beside 2,0 MB. From 10 MB both print
// whole numbers, 12.4 as 12 and 12.5 as 13.
INSTANTIATE_TEST_SUITE_P(
    Speeds, DownloadsSpeedTexts,
    testing::Values(SpeedCase{0, "", "0 KB/giây"}, SpeedCase{-100, "", "0 KB/giây"},
                    SpeedCase{displayTestNaN, "", "0 KB/giây"}, SpeedCase{displayTestInf, "", "0 KB/giây"},
                    SpeedCase{300, "1 KB/giây", "0 KB/giây"}, SpeedCase{600, "1 KB/giây", "1 KB/giây"},
                    SpeedCase{512 * 1024, "512 KB/giây", "512 KB/giây"},
                    SpeedCase{1.5 * rulesMiB, "1,5 MB/giây", "1,5 MB/giây"},
                    SpeedCase{2.0 * rulesMiB, "2 MB/giây", "2,0 MB/giây"},
                    SpeedCase{10.0 * rulesMiB, "10 MB/giây", "10 MB/giây"},
                    SpeedCase{12.4 * rulesMiB, "12 MB/giây", "12 MB/giây"},
                    SpeedCase{12.5 * rulesMiB, "13 MB/giây", "13 MB/giây"}));

// Remaining time: the shared text counts minutes, the desktop one seconds.
struct EtaCase {
    qint64 remainingBytes;
    double bytesPerSecond;
    const char* shared;
    const char* desktop;
};

class DownloadsEtaTexts : public testing::TestWithParam<EtaCase> {};

// Both functions get the same remaining bytes and speed and work out the seconds themselves.
TEST_P(DownloadsEtaTexts, SharedAndDesktop) {
    EXPECT_EQ(formatEta(GetParam().remainingBytes, GetParam().bytesPerSecond), QString::fromUtf8(GetParam().shared));
    EXPECT_EQ(win_downloads::formatEta(GetParam().remainingBytes, GetParam().bytesPerSecond),
              QString::fromUtf8(GetParam().desktop));
}

// Time is rounded up. 30,001 bytes at 1000 per second are 30.001 s, which the desktop shows as 31
// seconds; 61 s become 2 minutes in both. The rounding comes before the split into hours: 3599 s
// are 59.98 minutes, hence 60, hence 1 hour with no minutes part, and 3601 s are 61 minutes.
// Nothing remaining gives the desktop text for 0 seconds even at speed 0, so that case is decided
// before the speed is looked at. With bytes left, a speed that is zero, negative or NaN gives an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Seconds, DownloadsEtaTexts,
    testing::Values(EtaCase{0, 1000, "", "còn 0 giây"}, EtaCase{0, 0, "", "còn 0 giây"},
                    EtaCase{30'000, 0, "", ""}, EtaCase{30'000, displayTestNaN, "", ""},
                    EtaCase{30'000, -5, "", ""}, EtaCase{30'000, 1000, "còn dưới 1 phút", "còn 30 giây"},
                    EtaCase{30'001, 1000, "còn dưới 1 phút", "còn 31 giây"},
                    EtaCase{60'000, 1000, "còn 1 phút", "còn 1 phút"},
                    EtaCase{61'000, 1000, "còn 2 phút", "còn 2 phút"},
                    EtaCase{3'599'000, 1000, "còn 1 giờ", "còn 1 giờ"},
                    EtaCase{3'540'000, 1000, "còn 59 phút", "còn 59 phút"},
                    EtaCase{3'600'000, 1000, "còn 1 giờ", "còn 1 giờ"},
                    EtaCase{3'601'000, 1000, "còn 1 giờ 1 phút", "còn 1 giờ 1 phút"},
                    EtaCase{7'199'000, 1000, "còn 2 giờ", "còn 2 giờ"},
                    EtaCase{9'000'000, 1000, "còn 2 giờ 30 phút", "còn 2 giờ 30 phút"},
                    EtaCase{300, 300, "còn dưới 1 phút", "còn 1 giây"}));

TEST(DownloadsPartOf, SharedClampsAndDesktopDoesNot) {
    // The unit is written once, after the total, and both numbers are expressed in it.
    EXPECT_EQ(formatPartOf(350 * rulesMiB, 700 * rulesMiB), QStringLiteral("350 / 700 MB"));
    EXPECT_EQ(formatPartOf(rulesGiB * 12 / 10, rulesGiB * 5 / 2), QStringLiteral("1,2 / 2,5 GB"));
    // More bytes than the total are shown as the total, and a negative count as 0, so the shared
    // text never claims more than the whole.
    EXPECT_EQ(formatPartOf(900 * rulesMiB, 700 * rulesMiB), QStringLiteral("700 / 700 MB"));
    EXPECT_EQ(formatPartOf(-5, 700 * rulesMiB), QStringLiteral("0 / 700 MB"));
    // Without a total the text falls back to a single size, which for zero bytes is 0 GB.
    EXPECT_EQ(formatPartOf(5 * rulesMiB, 0), QStringLiteral("5 MB"));
    EXPECT_EQ(formatPartOf(0, 0), QStringLiteral("0 GB"));
    // Both numbers are in KB because the total is. 300 bytes are 0.29 KB and round to 0, 900 bytes
    // are 0.88 KB and round to 1.
    EXPECT_EQ(formatPartOf(300, 900), QStringLiteral("0 / 1 KB"));

    EXPECT_EQ(win_downloads::formatProgressBytes(512 * rulesMiB, 900 * rulesMiB), QStringLiteral("512 / 900 MB"));
    // The desktop text passes an excess through unchanged.
    EXPECT_EQ(win_downloads::formatProgressBytes(900 * rulesMiB, 700 * rulesMiB), QStringLiteral("900 / 700 MB"));
    EXPECT_EQ(win_downloads::formatProgressBytes(5 * rulesMiB, 0), QStringLiteral("5 MB"));
    // Here KB are rounded up, so 300 bytes already count as 1, where the shared text above says 0.
    EXPECT_EQ(win_downloads::formatProgressBytes(300, 900), QStringLiteral("1 / 1 KB"));
    // Decimals are decided for each number by itself: 1.2 keeps one, while 120 is past the point
    // where they are dropped.
    EXPECT_EQ(win_downloads::formatProgressBytes(rulesGiB * 12 / 10, 120 * rulesGiB), QStringLiteral("1,2 / 120 GB"));
}

TEST(DownloadsPartOf, ProgressLineDropsEmptyParts) {
    // The remaining 350 MB at 2 MB per second take 175 s, or 2.92 minutes, shown as 3. A speed of
    // 0 below drops both the speed and the time, together with their separators.
    EXPECT_EQ(progressLine(350 * rulesMiB, 700 * rulesMiB, 2.0 * rulesMiB),
              QStringLiteral("350 / 700 MB · 2 MB/giây · còn 3 phút"));
    EXPECT_EQ(progressLine(350 * rulesMiB, 700 * rulesMiB, 0), QStringLiteral("350 / 700 MB"));
    // Without a total there is no remaining time.
    EXPECT_EQ(progressLine(5 * rulesMiB, 0, 2.0 * rulesMiB), QStringLiteral("5 MB · 2 MB/giây"));
}

// The shared queue row line by status and wait reason.
struct QueueLineCase {
    // Printed when a row fails, since rows with equal texts are otherwise hard to tell apart.
    const char* name;
    OfflineStatus status;
    QueueWait wait;
    qint64 size;
    qint64 downloaded;
    const char* error;  // none when null
    // Empty means that no progress event has arrived, so only the sizes stored in the record are
    // available.
    std::optional<DownloadProgress> progress;
    const char* expected;
};

class DownloadsQueueLine : public testing::TestWithParam<QueueLineCase> {};

// Turns a row into a record and compares the whole line. The error is set only for a non-null
// pointer, which keeps "no error" apart from an error with an empty text.
TEST_P(DownloadsQueueLine, Text) {
    const QueueLineCase& c = GetParam();
    RulesRecord record(QStringLiteral("e1"), c.status);
    record.sizes(c.size, c.downloaded);
    if (c.error)
        record.error(QString::fromUtf8(c.error));
    EXPECT_EQ(queueLine(record, c.progress, c.wait), QString::fromUtf8(c.expected)) << c.name;
}

const qint64 displayTestMb700 = 700 * rulesMiB;
const qint64 displayTestMb350 = 350 * rulesMiB;

// For a queued row the wait reason comes before the retry text, and an empty error counts as none.
// A size part is added to queued and paused rows only when the total is known, so 5 MB of an
// unknown total adds nothing. An event's sizes win over the record's. An error on a paused or
// failed row replaces the whole line. A completed row shows the record's own size and ignores both
// the wait reason and a late event: 1,5 GB, not 5 of 10 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadsQueueLine,
    testing::Values(
        QueueLineCase{"queued plain", OfflineStatus::queued, QueueWait::none, 0, 0, nullptr, {}, "Đang chờ"},
        QueueLineCase{"queued retry", OfflineStatus::queued, QueueWait::none, 0, 0, "Mạng lỗi", {}, "Sẽ thử lại"},
        QueueLineCase{"queued empty error", OfflineStatus::queued, QueueWait::none, 0, 0, "", {}, "Đang chờ"},
        QueueLineCase{"queued wifi with size", OfflineStatus::queued, QueueWait::waitingWifi, displayTestMb700,
                      displayTestMb350, nullptr, {}, "Chờ Wi-Fi · 350 / 700 MB"},
        QueueLineCase{"queued no network", OfflineStatus::queued, QueueWait::noNetwork, 0, 0, "Mạng lỗi", {},
                      "Chờ có mạng"},
        QueueLineCase{"queued window", OfflineStatus::queued, QueueWait::waitingWindow, displayTestMb700, 0, nullptr,
                      {}, "Chờ giờ tải ban đêm · 0 / 700 MB"},
        QueueLineCase{"queued event size", OfflineStatus::queued, QueueWait::none, 0, 0, nullptr,
                      DownloadProgress{QStringLiteral("e1_s1"), 100 * rulesMiB, displayTestMb700, 0},
                      "Đang chờ · 100 / 700 MB"},
        QueueLineCase{"paused error wins", OfflineStatus::paused, QueueWait::none, displayTestMb700, displayTestMb350,
                      "Không đủ chỗ trống", {}, "Không đủ chỗ trống"},
        QueueLineCase{"paused unknown size", OfflineStatus::paused, QueueWait::none, 0, 5 * rulesMiB, nullptr, {},
                      "Đã tạm dừng"},
        QueueLineCase{"paused with size", OfflineStatus::paused, QueueWait::noNetwork, displayTestMb700,
                      displayTestMb350, nullptr, {}, "Đã tạm dừng · 350 / 700 MB"},
        QueueLineCase{"failed plain", OfflineStatus::failed, QueueWait::none, displayTestMb700, 0, nullptr, {},
                      "Tải lỗi. Bấm để thử lại."},
        QueueLineCase{"failed error", OfflineStatus::failed, QueueWait::none, 0, 0, "Hết hạn", {}, "Hết hạn"},
        QueueLineCase{"completed", OfflineStatus::completed, QueueWait::waitingWifi, rulesGiB * 3 / 2, 0, nullptr,
                      DownloadProgress{QStringLiteral("e1_s1"), 5, 10, 100}, "1,5 GB"},
        QueueLineCase{"downloading before events", OfflineStatus::downloading, QueueWait::none, displayTestMb700,
                      displayTestMb350, nullptr, {}, "350 / 700 MB"},
        QueueLineCase{"downloading event", OfflineStatus::downloading, QueueWait::none, displayTestMb700, 0, nullptr,
                      DownloadProgress{QStringLiteral("e1_s1"), displayTestMb350, displayTestMb700, 2.0 * rulesMiB},
                      "350 / 700 MB · 2 MB/giây · còn 3 phút"},
        QueueLineCase{"downloading unknown size", OfflineStatus::downloading, QueueWait::none, 0, 0, nullptr,
                      DownloadProgress{QStringLiteral("e1_s1"), 5 * rulesMiB, 0, 2.0 * rulesMiB},
                      "5 MB · 2 MB/giây"}));

// Ownership needs a non-empty string equal to the user id. Two empty ids do not match, so a
// signed-out user owns nothing, and the number 42 does not match the text "42".
TEST(DownloadsOwner, OwnedBy) {
    struct Case {
        QJsonValue owner;  // undefined for none
        const char* userId;
        bool owned;
    } cases[] = {
        {QStringLiteral("u1"), "u1", true},
        {QStringLiteral("u1"), "u2", false},
        {QStringLiteral("u1"), "", false},
        {QJsonValue(QJsonValue::Undefined), "u1", false},
        {QStringLiteral(""), "", false},
        {QStringLiteral(""), "u1", false},
        {42, "42", false},
    };
    for (const Case& c : cases) {
        RulesRecord record(QStringLiteral("e1"));
        // An undefined owner leaves the key out altogether, which is how a record without an owner
        // looks.
        if (!c.owner.isUndefined())
            record.meta({{"userId", c.owner}});
        EXPECT_EQ(ownedBy(record, QString::fromUtf8(c.userId)), c.owned) << c.userId << " " << c.owner.toString().toStdString();
    }
}

TEST(DownloadsTitles, FullTitleAndEpisodeNumber) {
    // Without titles the text uses a default film name and the last six characters of the episode
    // id, so "ep-abcdef123456" ends in 123456. An id shorter than that, such as "e1" below, is
    // used whole.
    EXPECT_EQ(fullTitleOf(RulesRecord(QStringLiteral("ep-abcdef123456"))), QStringLiteral("Phim đã tải · Tập 123456"));
    EXPECT_EQ(fullTitleOf(RulesRecord(QStringLiteral("e1"))), QStringLiteral("Phim đã tải · Tập e1"));
    EXPECT_EQ(fullTitleOf(RulesRecord(QStringLiteral("e1")).meta(
                  {{"movieTitle", QStringLiteral("Đấu Phá")}, {"episodeTitle", QStringLiteral("Tập 3")}})),
              QStringLiteral("Đấu Phá · Tập 3"));

    EXPECT_EQ(episodeNumber(QStringLiteral("Tập 12")), 12);
    // The first run of digits counts, so this gives 2 and not 5. Leading zeros are dropped below:
    // 007 reads as 7.
    EXPECT_EQ(episodeNumber(QStringLiteral("S02E05")), 2);
    EXPECT_EQ(episodeNumber(QStringLiteral("Tập 007 bản 2")), 7);
    EXPECT_EQ(episodeNumber(QStringLiteral("Tập cuối")), std::nullopt);
    EXPECT_EQ(episodeNumber(QString()), std::nullopt);
    // Twenty digits do not fit the number type, and the result is then no number at all instead of
    // a wrapped one.
    EXPECT_EQ(episodeNumber(QStringLiteral("Tập 99999999999999999999")), std::nullopt);
}

// The watch rules side by side: the shared text starts at 10 s and 95 %, the desktop card
// at 5 s and 90 %, the desktop start position at 5 s and 95 %.
struct WatchCase {
    // Positions and lengths are in seconds. A zero in either length field means that the key is
    // left out of the record, not that a zero is stored.
    double position;
    double watchedDuration;
    double duration;
    const char* watchText;
    const char* watchedLabel;
    qint64 desktopResume;
};

class DownloadsWatchRules : public testing::TestWithParam<WatchCase> {};

// Runs one record through the shared text, the desktop label and the desktop start position, whose
// limits differ, so that one playing position can be unseen, half seen and resumable at once.
TEST_P(DownloadsWatchRules, Texts) {
    const WatchCase& c = GetParam();
    RulesRecord record(QStringLiteral("e1"), OfflineStatus::completed);
    record.meta({{"positionSec", c.position}});
    if (c.watchedDuration != 0)
        record.meta({{"watchedDurationSec", c.watchedDuration}});
    if (c.duration != 0)
        record.meta({{"durationSec", c.duration}});
    EXPECT_EQ(watchText(record), QString::fromUtf8(c.watchText));
    EXPECT_EQ(win_downloads::watchedLabel(record), QString::fromUtf8(c.watchedLabel));
    EXPECT_EQ(win_downloads::desktopResumeSecOf(record), c.desktopResume);
}

INSTANTIATE_TEST_SUITE_P(Positions, DownloadsWatchRules,
                         testing::Values(WatchCase{9, 0, 10, "chưa xem", "đã xem", 9},
                                         WatchCase{10, 0, 10, "đã xem", "đã xem", 0},
                                         WatchCase{5, 0, 100, "chưa xem", "chưa xem", 0},
                                         WatchCase{6, 0, 100, "chưa xem", "xem dở 6%", 6},
                                         WatchCase{95, 0, 100, "đã xem", "đã xem", 0},
                                         WatchCase{94.9, 0, 100, "xem dở 94%", "đã xem", 94},
                                         WatchCase{50, 0, 100, "xem dở 50%", "xem dở 50%", 50},
                                         WatchCase{89.5, 0, 100, "xem dở 89%", "xem dở 90%", 89},
                                         WatchCase{30, 0, 0, "chưa xem", "xem dở", 30},
                                         // The watched duration, when known, wins over the length.
                                         WatchCase{90, 95, 200, "xem dở 94%", "đã xem", 90},
                                         WatchCase{95, 100, 0, "đã xem", "đã xem", 0},
                                         WatchCase{0, 0, 0, "chưa xem", "chưa xem", 0}));

// A position stored as the text "50" is not converted. If it were, 50 of 100 s would read as half
// seen and resume at 50.
TEST(DownloadsWatchInputs, PositionThatIsNotANumberReadsAsZero) {
    RulesRecord record(QStringLiteral("e1"), OfflineStatus::completed);
    record.meta({{"positionSec", QStringLiteral("50")}, {"durationSec", 100}});
    EXPECT_EQ(watchText(record), QStringLiteral("chưa xem"));
    EXPECT_EQ(win_downloads::watchedLabel(record), QStringLiteral("chưa xem"));
    EXPECT_EQ(win_downloads::desktopResumeSecOf(record), 0);
}

TEST(DownloadsQueueOrder, DownloadingFirstThenRanksInStoreOrder) {
    const QList<OfflineItem> store{
        RulesRecord(QStringLiteral("failed1"), OfflineStatus::failed),
        RulesRecord(QStringLiteral("queued1"), OfflineStatus::queued),
        RulesRecord(QStringLiteral("done1"), OfflineStatus::completed),
        RulesRecord(QStringLiteral("paused1"), OfflineStatus::paused),
        RulesRecord(QStringLiteral("queued2"), OfflineStatus::queued),
        RulesRecord(QStringLiteral("paused2"), OfflineStatus::paused),
        RulesRecord(QStringLiteral("running"), OfflineStatus::downloading),
    };
    // The ranks are downloading, queued, paused, failed, with the store's order kept inside each.
    // Completed records are dropped, so a store holding nothing else gives an empty queue.
    EXPECT_EQ(displayTestIds(sortQueue(store)),
              (QStringList{"running", "queued1", "queued2", "paused1", "paused2", "failed1"}));
    EXPECT_TRUE(sortQueue({RulesRecord(QStringLiteral("d"), OfflineStatus::completed)}).isEmpty());
}

// A sort that is not stable can still look right on a short list. Here 67 paused and 133 queued
// records are interleaved over 200 entries, so losing the store order within a rank is far more
// likely to show.
TEST(DownloadsQueueOrder, LargeQueueKeepsStoreOrderWithinRanks) {
    QList<OfflineItem> store;
    QStringList queuedOrder;
    for (int i = 0; i < 200; ++i) {
        const QString id = QStringLiteral("q%1").arg(i);
        store.append(RulesRecord(id, i % 3 == 0 ? OfflineStatus::paused : OfflineStatus::queued));
        if (i % 3 != 0)
            queuedOrder.append(id);
    }
    const QStringList sorted = displayTestIds(sortQueue(store));
    // Queued ranks before paused, so the first 133 entries must be the queued ids in the order
    // they were added.
    EXPECT_EQ(sorted.mid(0, queuedOrder.size()), queuedOrder);
}

TEST(DownloadsGroups, EpisodesByNumberThenCreation) {
    // The first two records share a film id but not a title, the next two have only a title in
    // common, and the last belongs to the first film but is still downloading, so it must not
    // appear in a group.
    const QList<OfflineItem> store{
        RulesRecord(QStringLiteral("e10"), OfflineStatus::completed)
            .meta({{"movieId", QStringLiteral("m1")}, {"movieTitle", QStringLiteral("Đấu Phá")},
                   {"episodeTitle", QStringLiteral("Tập 10")}})
            .created(1),
        RulesRecord(QStringLiteral("e2"), OfflineStatus::completed)
            .meta({{"movieId", QStringLiteral("m1")}, {"movieTitle", QStringLiteral("Tên khác")},
                   {"episodeTitle", QStringLiteral("Tập 2")}})
            .created(2),
        RulesRecord(QStringLiteral("eB"), OfflineStatus::completed)
            .meta({{"movieTitle", QStringLiteral("Phim lẻ")}, {"episodeTitle", QStringLiteral("Bản chiếu rạp")}})
            .created(5),
        RulesRecord(QStringLiteral("eA"), OfflineStatus::completed)
            .meta({{"movieTitle", QStringLiteral("Phim lẻ")}, {"episodeTitle", QStringLiteral("Bản đặc biệt")}})
            .created(4),
        RulesRecord(QStringLiteral("running"), OfflineStatus::downloading)
            .meta({{"movieId", QStringLiteral("m1")}, {"episodeTitle", QStringLiteral("Tập 1")}}),
    };
    const QList<MovieGroup> groups = groupDone(store);
    ASSERT_EQ(groups.size(), 2);
    // The newest finished group first; without completion times the creation times count.
    EXPECT_EQ(groups[0].title, QStringLiteral("Phim lẻ"));
    // Neither title holds a number, so the creation time decides: eA at minute 4 comes before eB
    // at minute 5, although the store has them the other way round.
    EXPECT_EQ(displayTestIds(groups[0].items), (QStringList{"eA", "eB"}));
    // The group takes its title from its first record in the store, not from the differing title
    // of e2.
    EXPECT_EQ(groups[1].title, QStringLiteral("Đấu Phá"));
    // Episodes compare as numbers, which puts 2 before 10; compared as text, "10" would come
    // first.
    EXPECT_EQ(displayTestIds(groups[1].items), (QStringList{"e2", "e10"}));
}

TEST(DownloadsGroups, KeysTitlesTotalsAndNewestFirst) {
    // Completion order differs from creation order on purpose. The newest completions are minute
    // 60 for c1, 50 for the pair a1 and a2, and 10 for b1, which gives the group order checked
    // below; by creation b1 would not be last.
    const QList<OfflineItem> store{
        RulesRecord(QStringLiteral("a1"), OfflineStatus::completed).sizes(100).created(0).completed(50),
        RulesRecord(QStringLiteral("b1"), OfflineStatus::completed)
            .meta({{"movieId", QStringLiteral("m2")}, {"movieTitle", QStringLiteral("")}})
            .sizes(7)
            .created(1)
            .completed(10),
        RulesRecord(QStringLiteral("a2"), OfflineStatus::completed)
            .meta({{"movieTitle", QStringLiteral("")}})
            .sizes(200)
            .created(2)
            .completed(20),
        RulesRecord(QStringLiteral("c1"), OfflineStatus::completed)
            .meta({{"movieId", QStringLiteral("m3")}, {"movieTitle", QStringLiteral("Ba")}})
            .created(3)
            .completed(60),
    };
    const QList<MovieGroup> groups = groupDone(store);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(displayTestIds(groups[0].items), QStringList{"c1"});
    EXPECT_EQ(groups[0].title, QStringLiteral("Ba"));
    // Two records without a title or film id form one group under the default title.
    EXPECT_EQ(displayTestIds(groups[1].items), (QStringList{"a1", "a2"}));
    EXPECT_EQ(groups[1].title, QStringLiteral("Phim đã tải"));
    // The total adds the sizes of the group's records, 100 + 200.
    EXPECT_EQ(groups[1].totalBytes(), 300);
    // b1 has a film id, so it stays apart from the untitled pair even though it ends up with the
    // same default title.
    EXPECT_EQ(displayTestIds(groups[2].items), QStringList{"b1"});
    EXPECT_EQ(groups[2].title, QStringLiteral("Phim đã tải"));
}

TEST(DownloadsGroups, MixedNumberedAndUnnumberedEpisodesKeepEveryRecord) {
    // Numbers and creation times together need not order consistently; the grouping
    // must still return each record once.
    QList<OfflineItem> store;
    // Every third record has no number; the others repeat numbers below 50, and creation minutes
    // repeat below 97 without following the numbers. Comparing by number when both have one and by
    // time otherwise can run in a circle: number 1 at minute 5, number 2 at minute 1, no number at
    // minute 3. A standard sort given such a comparison has undefined behaviour, so the grouping
    // must not rest on one.
    for (int i = 0; i < 300; ++i) {
        const QString title = i % 3 == 0 ? QStringLiteral("Ngoại truyện") : QStringLiteral("Tập %1").arg((i * 37) % 50);
        store.append(RulesRecord(QStringLiteral("e%1").arg(i), OfflineStatus::completed)
                         .meta({{"movieId", QStringLiteral("m")}, {"episodeTitle", title}})
                         .created((i * 53) % 97));
    }
    const QList<MovieGroup> groups = groupDone(store);
    ASSERT_EQ(groups.size(), 1);
    QStringList ids = displayTestIds(groups[0].items);
    // Both id lists are sorted because only membership is checked here; a lost or doubled record
    // would still make them differ.
    ids.sort();
    QStringList expected = displayTestIds(store);
    expected.sort();
    EXPECT_EQ(ids, expected);
}

// Pending bytes are first taken from the free space, not going below 0, and the selection is
// subtracted from what is left. Less than 1 GB left over blocks the download, less than two
// typical episodes warns, and anything from there on is fine.
TEST(DownloadsStorage, Verdicts) {
    struct Case {
        const char* name;
        // Typical size of one episode, used to estimate how many more will fit. Zero means
        // unknown, and 3 GB is then assumed.
        qint64 episodeBytes;
        int count;
        std::optional<qint64> free;
        qint64 pending;
        qint64 selected;
        StorageTone tone;
        bool blocking;
        // Bytes left after the download; empty when the free space is unknown, and negative when
        // the selection does not fit.
        std::optional<qint64> after;
        const char* message;
    };
    const qint64 gb = rulesGiB;
    // The number of further episodes leaves the 1 GB reserve out: 6 GB after the download gives (6
    // - 1) / 3, floored to 1, and 15 GB gives 4. With 5 GB free and 10 GB pending the available
    // space stops at 0, so selecting 1 GB leaves -1 GB, not -6. Verdicts use exact bytes while
    // messages round: one byte short of 4 GB blocks, although the text says 4,0 GB. Selecting
    // nothing blocks even when the free space is unknown, whereas unknown space alone does not.
    const Case cases[] = {
        {"nothing selected, free unknown", 3 * gb, 0, std::nullopt, 0, 0, StorageTone::unknown, true, std::nullopt,
         "Chọn ít nhất một tập để tải."},
        {"free unknown", 3 * gb, 1, std::nullopt, 0, 3 * gb, StorageTone::unknown, false, std::nullopt,
         "Không đọc được chỗ trống của nơi lưu. Nếu hết chỗ giữa chừng, app sẽ tạm dừng và báo."},
        {"pending above free", 3 * gb, 1, 5 * gb, 10 * gb, gb, StorageTone::block, true, -gb,
         "Không đủ chỗ: cần 1,0 GB và giữ lại 1 GB cho máy, bộ nhớ trong chỉ còn 0 GB. Bỏ bớt tập, chọn nơi lưu "
         "khác hoặc xóa tập đã xem. Đã trừ 10,0 GB của các tập đang chờ tải."},
        {"one byte short of the reserve", 3 * gb, 1, 4 * gb - 1, 0, 3 * gb, StorageTone::block, true, gb - 1,
         "Không đủ chỗ: cần 3,0 GB và giữ lại 1 GB cho máy, bộ nhớ trong chỉ còn 4,0 GB. Bỏ bớt tập, chọn nơi lưu "
         "khác hoặc xóa tập đã xem."},
        {"exactly the reserve after", 3 * gb, 1, 4 * gb, 0, 3 * gb, StorageTone::warn, false, gb,
         "Tải xong chỉ đủ thêm khoảng 0 tập. Nên xóa bớt tập đã xem."},
        {"just below two episodes", 3 * gb, 1, 9 * gb - 1, 0, 3 * gb, StorageTone::warn, false, 6 * gb - 1,
         "Tải xong chỉ đủ thêm khoảng 1 tập. Nên xóa bớt tập đã xem."},
        {"two episodes", 3 * gb, 1, 9 * gb, 0, 3 * gb, StorageTone::ok, false, 6 * gb,
         "Đủ chỗ. Tải xong vẫn đủ thêm khoảng 1 tập."},
        {"6.5 GB after", 3 * gb, 2, 12 * gb + gb / 2, 0, 6 * gb, StorageTone::ok, false, 6 * gb + gb / 2,
         "Đủ chỗ. Tải xong vẫn đủ thêm khoảng 1 tập."},
        {"unknown typical size counts as 3 GB", 0, 1, 7 * gb, 0, gb, StorageTone::ok, false, 6 * gb,
         "Đủ chỗ. Tải xong vẫn đủ thêm khoảng 1 tập."},
        {"pending note", 3 * gb, 1, 20 * gb, 2 * gb, 3 * gb, StorageTone::ok, false, 15 * gb,
         "Đủ chỗ. Tải xong vẫn đủ thêm khoảng 4 tập. Đã trừ 2,0 GB của các tập đang chờ tải."},
        {"negative pending counts as none", 3 * gb, 1, 20 * gb, -2 * gb, 3 * gb, StorageTone::ok, false, 17 * gb,
         "Đủ chỗ. Tải xong vẫn đủ thêm khoảng 5 tập."},
    };
    // The row's name is attached to each check, and the checks are non-fatal, so one wrong row
    // does not hide the others.
    for (const Case& c : cases) {
        const StorageVerdict verdict =
            storageVerdict(c.episodeBytes, c.count, c.free, QStringLiteral("Bộ nhớ trong"), c.pending, c.selected);
        EXPECT_EQ(verdict.tone, c.tone) << c.name;
        EXPECT_EQ(verdict.blocking, c.blocking) << c.name;
        EXPECT_EQ(verdict.bytesAfter, c.after) << c.name;
        EXPECT_EQ(verdict.message, QString::fromUtf8(c.message)) << c.name;
    }
}
