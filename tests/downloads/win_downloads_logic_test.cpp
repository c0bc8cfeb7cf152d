// The desktop downloads screen's row actions, queue lines, cards and stats line.
#include "core/offline/download_progress.h"
#include "features/downloads/downloads_display.h"
#include "features/downloads/win_downloads_logic.h"

#include "download_rules_records.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;
using namespace kx::win_downloads;
using kxtest::RulesRecord;
using kxtest::rulesGiB;
using kxtest::rulesMiB;

namespace {

OfflineItem winTestRecord(const char* id, OfflineStatus status) {
    return RulesRecord(QString::fromUtf8(id), status);
}

}  // namespace

TEST(WinDownloadsActions, RowActionAndPrioritizeRule) {
    const OfflineStatus q = OfflineStatus::queued;
    struct Case {
        const char* name;
        QList<OfflineItem> list;
        int index;  // the row's record within the list
        bool canPrioritize;
        QueueAction action;
    };
    // A queued row can be moved forward when some record is downloading, wherever it stands in the
    // list, or when another queued one comes before it. Paused, failed and completed records ahead
    // do not count: with p paused, f failed and then a, a is already next. Where a queued row
    // cannot be moved forward its action is pause, and so is that of a downloading or completed
    // row.
    const Case cases[] = {
        {"only queued, nothing downloading", {winTestRecord("a", q)}, 0, false, QueueAction::pause},
        {"behind another queued", {winTestRecord("a", q), winTestRecord("b", q)}, 1, true, QueueAction::prioritize},
        {"ahead of another queued", {winTestRecord("a", q), winTestRecord("b", q)}, 0, false, QueueAction::pause},
        {"only paused and failed ahead",
         {winTestRecord("p", OfflineStatus::paused), winTestRecord("f", OfflineStatus::failed), winTestRecord("a", q)},
         2, false, QueueAction::pause},
        {"something downloading after it",
         {winTestRecord("a", q), winTestRecord("d", OfflineStatus::downloading)}, 0, true, QueueAction::prioritize},
        {"completed ahead", {winTestRecord("c", OfflineStatus::completed), winTestRecord("a", q)}, 1, false,
         QueueAction::pause},
        {"downloading row", {winTestRecord("d", OfflineStatus::downloading), winTestRecord("a", q)}, 0, false,
         QueueAction::pause},
        {"paused row", {winTestRecord("d", OfflineStatus::downloading), winTestRecord("p", OfflineStatus::paused)}, 1,
         false, QueueAction::resume},
        {"failed row", {winTestRecord("a", q), winTestRecord("f", OfflineStatus::failed)}, 1, false,
         QueueAction::retry},
        {"completed row", {winTestRecord("a", q), winTestRecord("c", OfflineStatus::completed)}, 1, false,
         QueueAction::pause},
    };
    for (const Case& c : cases) {
        // The row is taken from the list itself, so its id is met there and the records before it
        // can be told from those after it.
        const OfflineItem& row = c.list[c.index];
        EXPECT_EQ(canPrioritize(row, c.list), c.canPrioritize) << c.name;
        EXPECT_EQ(queueActionOf(row, c.list), c.action) << c.name;
    }
    // A record that is not in the list is never met, so any queued record counts as ahead.
    EXPECT_TRUE(canPrioritize(winTestRecord("x", q), {winTestRecord("a", q)}));
}

TEST(WinDownloadsActions, Labels) {
    // These are the texts users read on the buttons, compared to the letter.
    EXPECT_EQ(queueActionLabel(QueueAction::pause), QStringLiteral("Tạm dừng"));
    EXPECT_EQ(queueActionLabel(QueueAction::resume), QStringLiteral("Tiếp tục"));
    EXPECT_EQ(queueActionLabel(QueueAction::retry), QStringLiteral("Thử lại"));
    EXPECT_EQ(queueActionLabel(QueueAction::prioritize), QStringLiteral("Tải trước"));
}

TEST(WinDownloadsActions, ActiveAndQueueKinds) {
    // Active means queued or downloading. The queue section is wider: paused and failed records
    // belong to it too, and a completed one does not.
    EXPECT_TRUE(isActive(winTestRecord("a", OfflineStatus::queued)));
    EXPECT_TRUE(isActive(winTestRecord("a", OfflineStatus::downloading)));
    EXPECT_FALSE(isActive(winTestRecord("a", OfflineStatus::paused)));
    EXPECT_TRUE(isQueueItem(winTestRecord("a", OfflineStatus::failed)));
    EXPECT_TRUE(isQueueItem(winTestRecord("a", OfflineStatus::paused)));
    EXPECT_FALSE(isQueueItem(winTestRecord("a", OfflineStatus::completed)));
    EXPECT_FALSE(isInQueue(winTestRecord("a", OfflineStatus::completed)));
}

// The desktop queue row's status line by status and wait reason.
struct WinMetaCase {
    const char* name;
    OfflineStatus status;
    // The wait reason shapes the text of queued rows; rows of any other status carry `none` here.
    QueueWait wait;
    qint64 size;
    qint64 downloaded;
    // Null leaves the record without an error and "" gives it an empty one. For a failed row both
    // lead to the general text.
    const char* error;
    // When present, its byte counts are used in place of the record's, even where the record still
    // says 0.
    std::optional<DownloadProgress> progress;
    const char* expected;
};

// The fixture adds nothing of its own; it exists to carry the table's type and to give the cases
// their suite name.
class WinDownloadsQueueMeta : public testing::TestWithParam<WinMetaCase> {};

TEST_P(WinDownloadsQueueMeta, Text) {
    const WinMetaCase& c = GetParam();
    RulesRecord record(QStringLiteral("e1"), c.status);
    record.sizes(c.size, c.downloaded);
    // The setter is called only for a real pointer, so the "failed no error" row tests a record on
    // which no error was ever set.
    if (c.error)
        record.error(QString::fromUtf8(c.error));
    // The third argument is true only for a downloading row, so the view's idea of what is running
    // agrees with the record's status.
    EXPECT_EQ(queueMeta(record, c.progress, c.status == OfflineStatus::downloading, c.wait),
              QString::fromUtf8(c.expected))
        << c.name;
}

// Half and whole of the same size, so part-done rows read "350 / 700 MB" without rounding.
const qint64 winTestMb700 = 700 * rulesMiB;
const qint64 winTestMb350 = 350 * rulesMiB;

// With 350 MB left at 2 MB a second, 175 seconds remain, shown as 3 minutes; with nothing left it
// says 0 seconds. An event without a size shows its bytes and speed but no total or time left. A
// queued row shows its wait reason even when an old error is still on the record, while a paused
// row shows the error in place of the paused text. Sizes are left out when nothing is known.
INSTANTIATE_TEST_SUITE_P(
    Rows, WinDownloadsQueueMeta,
    testing::Values(
        WinMetaCase{"failed empty error", OfflineStatus::failed, QueueWait::none, 0, 0, "", {},
                    "Tải không được. Bấm Thử lại."},
        WinMetaCase{"failed no error", OfflineStatus::failed, QueueWait::none, winTestMb700, 0, nullptr, {},
                    "Tải không được. Bấm Thử lại."},
        WinMetaCase{"failed error", OfflineStatus::failed, QueueWait::none, winTestMb700, 0, "Mạng lỗi", {},
                    "Mạng lỗi"},
        WinMetaCase{"paused no bytes", OfflineStatus::paused, QueueWait::none, 0, 0, nullptr, {}, "Đã tạm dừng"},
        WinMetaCase{"paused bytes", OfflineStatus::paused, QueueWait::none, winTestMb700, winTestMb350, nullptr, {},
                    "Đã tạm dừng · 350 / 700 MB"},
        WinMetaCase{"paused error bytes", OfflineStatus::paused, QueueWait::none, winTestMb700, winTestMb350, "Hết chỗ",
                    {}, "Hết chỗ · 350 / 700 MB"},
        WinMetaCase{"paused error no bytes", OfflineStatus::paused, QueueWait::none, 0, 0, "Hết chỗ", {}, "Hết chỗ"},
        WinMetaCase{"queued", OfflineStatus::queued, QueueWait::none, 0, 0, nullptr, {}, "Đang chờ"},
        WinMetaCase{"queued wifi nothing done", OfflineStatus::queued, QueueWait::waitingWifi, winTestMb700, 0,
                    nullptr, {}, "Đang chờ Wi-Fi hoặc mạng dây"},
        WinMetaCase{"queued no network part done", OfflineStatus::queued, QueueWait::noNetwork, winTestMb700,
                    winTestMb350, nullptr, {}, "Đang chờ có mạng · đã tải 350 / 700 MB"},
        WinMetaCase{"queued window", OfflineStatus::queued, QueueWait::waitingWindow, 0, 0, "Mạng lỗi", {},
                    "Đang chờ khung giờ tải"},
        WinMetaCase{"downloading nothing known", OfflineStatus::downloading, QueueWait::none, 0, 0, nullptr, {},
                    "Đang chuẩn bị…"},
        WinMetaCase{"downloading before events", OfflineStatus::downloading, QueueWait::none, winTestMb700, 0, nullptr,
                    {}, "0 / 700 MB · đang kết nối"},
        WinMetaCase{"downloading event", OfflineStatus::downloading, QueueWait::none, 0, 0, nullptr,
                    DownloadProgress{QStringLiteral("e1_s1"), winTestMb350, winTestMb700, 2.0 * rulesMiB},
                    "350 / 700 MB · 2,0 MB/giây · còn 3 phút"},
        WinMetaCase{"downloading event without a size", OfflineStatus::downloading, QueueWait::none, 0, 0, nullptr,
                    DownloadProgress{QStringLiteral("e1_s1"), 5 * rulesMiB, 0, 2.0 * rulesMiB},
                    "5 MB · 2,0 MB/giây"},
        WinMetaCase{"downloading done", OfflineStatus::downloading, QueueWait::none, winTestMb700, 0, nullptr,
                    DownloadProgress{QStringLiteral("e1_s1"), winTestMb700, winTestMb700, 2.0 * rulesMiB},
                    "700 / 700 MB · 2,0 MB/giây · còn 0 giây"},
        WinMetaCase{"completed", OfflineStatus::completed, QueueWait::none, winTestMb700, winTestMb700, nullptr, {},
                    "700 / 700 MB"},
        WinMetaCase{"completed nothing known", OfflineStatus::completed, QueueWait::none, 0, 0, nullptr, {}, ""}));

TEST(WinDownloadsQueueRows, Fraction) {
    // The speed is 0 in these events, since only the bytes and the size count towards the
    // fraction.
    const auto event = [](qint64 done, qint64 size) {
        return std::optional<DownloadProgress>(DownloadProgress{QStringLiteral("e1_s1"), done, size, 0});
    };
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(700, 350), std::nullopt), 0.5);
    // The event replaces the record's numbers: 100 of 400 gives 0.25, where the record alone would
    // give 0.5.
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(700, 350), event(100, 400)), 0.25);
    // An event without a size keeps the record's size but its own bytes.
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(1000, 0), event(250, 0)), 0.25);
    // An unknown size gives 0 instead of a division by zero, whatever has been written.
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(0, 350), std::nullopt), 0.0);
    // The result is held between 0 and 1: 900 of 700 gives 1, and the negative count in the next
    // line gives 0.
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(700, 900), std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(queueFraction(RulesRecord(QStringLiteral("e1")).sizes(700, -5), std::nullopt), 0.0);
}

TEST(WinDownloadsCards, TitlesImagesAndMeta) {
    // Both titles are trimmed before they are joined with the dot.
    EXPECT_EQ(itemTitle(RulesRecord(QStringLiteral("e1")).meta(
                  {{"movieTitle", QStringLiteral("  Đấu Phá ")}, {"episodeTitle", QStringLiteral(" Tập 3 ")}})),
              QStringLiteral("Đấu Phá · Tập 3"));
    // A missing episode title is replaced by a general one, so the movie title does not stand
    // alone.
    EXPECT_EQ(itemTitle(RulesRecord(QStringLiteral("e1")).meta({{"movieTitle", QStringLiteral("Đấu Phá")}})),
              QStringLiteral("Đấu Phá · Tập đã tải"));
    // A movie title of spaces counts as missing, and the separator goes with it.
    EXPECT_EQ(itemTitle(RulesRecord(QStringLiteral("e1")).meta(
                  {{"movieTitle", QStringLiteral("   ")}, {"episodeTitle", QStringLiteral("Tập 3")}})),
              QStringLiteral("Tập 3"));
    EXPECT_EQ(itemTitle(RulesRecord(QStringLiteral("e1"))), QStringLiteral("Tập đã tải"));

    EXPECT_EQ(itemImage(RulesRecord(QStringLiteral("e1")).meta(
                  {{"thumb", QStringLiteral("t.jpg")}, {"poster", QStringLiteral("p.jpg")}})),
              QStringLiteral("t.jpg"));
    // An empty thumb does not block the poster; the choice goes to the first picture with text in
    // it.
    EXPECT_EQ(itemImage(RulesRecord(QStringLiteral("e1")).meta(
                  {{"thumb", QStringLiteral("")}, {"poster", QStringLiteral("p.jpg")}})),
              QStringLiteral("p.jpg"));
    // The number is not accepted as a picture path, and with no poster to fall back on there is no
    // picture at all.
    EXPECT_EQ(itemImage(RulesRecord(QStringLiteral("e1")).meta({{"thumb", 5}})), std::nullopt);

    // Multiplying before dividing keeps the 1.5 GB exact in whole bytes. The progress is 40 of 100
    // seconds, so 40%.
    EXPECT_EQ(doneMeta(RulesRecord(QStringLiteral("e1"), OfflineStatus::completed)
                           .sizes(rulesGiB * 3 / 2)
                           .meta({{"positionSec", 40}, {"durationSec", 100}})),
              QStringLiteral("1,5 GB · xem dở 40%"));
}

TEST(WinDownloadsCards, StatsAndSubline) {
    // With no records both the count and the sum are zero.
    EXPECT_EQ(computeStats({}), (DownloadStats{0, 0}));
    const QList<OfflineItem> items{
        RulesRecord(QStringLiteral("a"), OfflineStatus::completed).sizes(5 * rulesGiB, 5 * rulesGiB),
        RulesRecord(QStringLiteral("b"), OfflineStatus::downloading).sizes(7 * rulesGiB, rulesGiB),
        RulesRecord(QStringLiteral("c"), OfflineStatus::completed).sizes(3 * rulesGiB, 3 * rulesGiB),
    };
    // Only completed records count: a and c give 2 episodes and 5 + 3 = 8 GB. The downloading b
    // adds neither its 7 GB size nor the 1 GB it has written.
    EXPECT_EQ(computeStats(items), (DownloadStats{2, 8 * rulesGiB}));

    EXPECT_EQ(statsSubline(3, std::nullopt, std::nullopt), QStringLiteral("3 tập"));
    // The drive is named only together with its free space, so without a figure the name is
    // dropped as well.
    EXPECT_EQ(statsSubline(3, QStringLiteral("D:"), std::nullopt), QStringLiteral("3 tập"));
    // Half of 81 GB gives 40.5, printed with a decimal comma. Without a drive name the line speaks
    // of the disk in general.
    EXPECT_EQ(statsSubline(3, std::nullopt, rulesGiB * 81 / 2), QStringLiteral("3 tập · ổ đĩa còn trống 40,5 GB"));
    // 500 bytes is less than half a kilobyte and still shows as 1 KB, so a little space does not
    // read as none.
    EXPECT_EQ(statsSubline(0, QStringLiteral("D:"), 500), QStringLiteral("0 tập · ổ D: còn trống 1 KB"));
    // A network share is introduced as a network drive, and the whole 150 GB is printed without
    // decimals.
    EXPECT_EQ(statsSubline(1, QStringLiteral("\\\\nas\\phim"), 150 * rulesGiB),
              QStringLiteral("1 tập · ổ mạng \\\\nas\\phim còn trống 150 GB"));
}
