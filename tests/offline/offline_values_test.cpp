// The download record's JSON form, lenient reading, copies and file paths; the night
// window; the size text of the downloads screens.
#include "core/offline/download_window.h"
#include "core/offline/offline_item.h"
#include "features/downloads/downloads_display.h"

#include "json_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace kx;

namespace {

// Local time as a fixed zone for the duration of a test.
class OfflineFixedZone {
public:
    // The old value is saved in the initialisers, before the body overwrites it. TZ belongs to the
    // whole process, so objects of this class must not overlap on different threads.
    explicit OfflineFixedZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library take up the changed variable.
        tzset();
    }
    // Puts TZ back as it was, so later tests in the same process see the machine's own zone.
    ~OfflineFixedZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    // Tells an unset TZ from an empty one, because qgetenv returns an empty array for both.
    // Without it an unset variable would come back as an empty one.
    bool m_had;
};

// Sets every field the JSON test lists, with a different text for each file name and hash, so that
// two swapped fields show up in a comparison.
OfflineItem fullOfflineItem() {
    OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s2");
    item.dirPath = QStringLiteral("/data/offline/e1_s2");
    // 21:05 at UTC+7 is 14:05 UTC.
    item.createdAt = QDateTime(QDate(2025, 3, 1), QTime(21, 5, 9, 120), QTimeZone(7 * 3600));
    item.status = OfflineStatus::completed;
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u9"));
    // The quotes have to be escaped in the JSON, while the Vietnamese letters are written as plain
    // UTF-8.
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá \"Thương Khung\""));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.meta.insert(QStringLiteral("skipIntroSec"), 85);
    item.fileName = QStringLiteral("video.mkv");
    item.subtitleFileName = QStringLiteral("sub.ass");
    item.subtitleSha256 = QStringLiteral("aa");
    item.dialogSubtitleFileName = QStringLiteral("dialog.ass");
    item.infoSubtitleFileName = QStringLiteral("info.ass");
    item.dialogSubtitleSha256 = QStringLiteral("bb");
    item.infoSubtitleSha256 = QStringLiteral("cc");
    // 5 times 1024 cubed, more than 32 bits can hold, so a narrowing anywhere on the way to JSON
    // and back would show.
    item.sizeBytes = 5368709120;
    item.downloadedBytes = 5368709120;
    item.sha256 = QStringLiteral("dd");
    item.errorCode = QStringLiteral("INTERNAL");
    item.errorMessage = QStringLiteral("Có lỗi khi tải.");
    item.completedAt = QDateTime(QDate(2025, 3, 1), QTime(15, 0), QTimeZone::utc());
    return item;
}

// A text that is not a JSON object turns into an empty object here, which the record then rejects
// for its missing episodeId.
std::optional<OfflineItem> offlineItemFromText(const QByteArray& text) {
    return OfflineItem::fromJson(QJsonDocument::fromJson(text).object());
}

// ---------------------------------------------------------------- record JSON

TEST(OfflineItemJson, EveryFieldInTheRecordsOrderWithMetaAsInserted) {
    // Compares bytes, so the order of the fields counts as well as their values. Times are written
    // in UTC with three decimals and a Z, whole numbers without a fraction.
    EXPECT_EQ(fullOfflineItem().toJson(),
              QByteArray(R"({"episodeId":"e1","sourceId":"s2","dirPath":"/data/offline/e1_s2",)"
                         R"("createdAt":"2025-03-01T14:05:09.120Z","status":"completed",)"
                         R"("meta":{"userId":"u9","movieTitle":"Đấu Phá \"Thương Khung\"","durationSec":1420.5,)"
                         R"("skipIntroSec":85},"fileName":"video.mkv","subtitleFileName":"sub.ass",)"
                         R"("subtitleSha256":"aa","dialogSubtitleFileName":"dialog.ass",)"
                         R"("infoSubtitleFileName":"info.ass","dialogSubtitleSha256":"bb",)"
                         R"("infoSubtitleSha256":"cc","sizeBytes":5368709120,"downloadedBytes":5368709120,)"
                         R"("sha256":"dd","errorCode":"INTERNAL","errorMessage":"Có lỗi khi tải.",)"
                         R"("completedAt":"2025-03-01T15:00:00.000Z"})"));
}

TEST(OfflineItemJson, NoOptionalFieldsLeavesThemOut) {
    OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s2");
    // The optional fields have no key at all, not a null. The others are written even at their
    // defaults: an empty folder, the epoch as createdAt, an empty meta and zero sizes.
    EXPECT_EQ(item.toJson(), QByteArray(R"({"episodeId":"e1","sourceId":"s2","dirPath":"",)"
                                        R"("createdAt":"1970-01-01T00:00:00.000Z","status":"queued","meta":{},)"
                                        R"("sizeBytes":0,"downloadedBytes":0})"));
}

TEST(OfflineItemJson, ReadsBackWhatItWrites) {
    const OfflineItem item = fullOfflineItem();
    const std::optional<OfflineItem> read = offlineItemFromText(item.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, item);
    EXPECT_EQ(read->id(), QStringLiteral("e1_s2"));
    // Checked on its own because QDateTime compares instants: the original at UTC+7 equals the
    // same moment in UTC, so the comparison of the records does not show which zone was read.
    EXPECT_EQ(read->createdAt.timeSpec(), Qt::UTC);
}

TEST(OfflineItemJson, ReadsLenientlyAndRejectsWrongTypes) {
    // The defaults let a row name only what differs. They are the values expected of the result,
    // so createdMs 0 means the epoch, which is also what an unusable createdAt becomes.
    struct Case {
        const char* name;
        const char* json;
        bool readable;
        OfflineStatus status = OfflineStatus::queued;
        qint64 createdMs = 0;
        qint64 sizeBytes = 0;
    };
    const qint64 march1 = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120), QTimeZone::utc()).toMSecsSinceEpoch();
    // A missing, unknown or non-text status reads as failed, although a new record starts as
    // queued. Times are converted to UTC and cut to milliseconds: 21:05:09.120+07:00 and
    // 14:05:09.120456Z both give march1. A null size is 0 and a null file name is absent, but any
    // other wrong type in those fields makes the whole record unreadable. The same goes for an
    // episodeId, sourceId or dirPath that is missing, null or not a text. A meta that is not an
    // object is simply dropped.
    const std::vector<Case> cases{
        {"no status", R"({"episodeId":"e","sourceId":"s","dirPath":"d","createdAt":"2025-03-01T14:05:09.120Z"})",
         true, OfflineStatus::failed, march1},
        {"unknown status", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"bogus"})", true,
         OfflineStatus::failed},
        {"status not a text", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":1})", true,
         OfflineStatus::failed},
        {"known status, no createdAt", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"paused"})", true,
         OfflineStatus::paused, 0},
        {"createdAt not a time", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","createdAt":"hôm qua"})",
         true, OfflineStatus::queued, 0},
        {"createdAt a number", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","createdAt":1740837909})",
         true, OfflineStatus::queued, 0},
        {"createdAt with an offset",
         R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","createdAt":"2025-03-01T21:05:09.120+07:00"})",
         true, OfflineStatus::queued, march1},
        {"createdAt with microseconds",
         R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","createdAt":"2025-03-01T14:05:09.120456Z"})",
         true, OfflineStatus::queued, march1},
        {"real size cut toward zero", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","sizeBytes":1.9})",
         true, OfflineStatus::queued, 0, 1},
        {"null size", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","sizeBytes":null})", true,
         OfflineStatus::queued, 0, 0},
        {"size as text", R"({"episodeId":"e","sourceId":"s","dirPath":"d","sizeBytes":"12"})", false},
        {"downloaded as list", R"({"episodeId":"e","sourceId":"s","dirPath":"d","downloadedBytes":[]})", false},
        {"file name a number", R"({"episodeId":"e","sourceId":"s","dirPath":"d","fileName":5})", false},
        {"error message an object", R"({"episodeId":"e","sourceId":"s","dirPath":"d","errorMessage":{}})", false},
        {"null file name", R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","fileName":null})", true,
         OfflineStatus::queued},
        {"meta a list and unknown keys",
         R"({"episodeId":"e","sourceId":"s","dirPath":"d","status":"queued","meta":[1],"extra":{"x":1},"id":7})", true,
         OfflineStatus::queued},
        {"no episode id", R"({"sourceId":"s","dirPath":"d"})", false},
        {"source id a number", R"({"episodeId":"e","sourceId":2,"dirPath":"d"})", false},
        {"folder null", R"({"episodeId":"e","sourceId":"s","dirPath":null})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OfflineItem> item = offlineItemFromText(QByteArray(c.json));
        // ASSERT ends the whole test on a mismatch. After it, an empty item can only be a row that
        // expects one, and the loop skips it before the item is dereferenced.
        ASSERT_EQ(item.has_value(), c.readable);
        if (!item)
            continue;
        EXPECT_EQ(item->status, c.status);
        EXPECT_EQ(item->createdAt.toMSecsSinceEpoch(), c.createdMs);
        EXPECT_EQ(item->sizeBytes, c.sizeBytes);
        // These three hold for each readable row: the null file name and the list given as meta
        // leave nothing behind.
        EXPECT_FALSE(item->fileName);
        EXPECT_TRUE(item->meta.isEmpty());
        EXPECT_FALSE(item->completedAt);
    }
}

TEST(OfflineItemJson, MetaKeepsAnyJsonValueAndItsInsertionOrderOnWrite) {
    OfflineItem item;
    // The text has "b" before "a", but QJsonObject keeps its keys sorted, so meta starts out as
    // "a", "b". From there on it keeps the order of insertion.
    item.meta = OfflineMeta::fromJson(kxtest::jsonObject(R"({"b":[1,"x"],"a":{"z":null}})"));
    item.meta.insert(QStringLiteral("positionSec"), 12.5);
    item.meta.insert(QStringLiteral("a"), true);  // replaced in place
    EXPECT_EQ(item.meta.keys(), (QStringList{"a", "b", "positionSec"}));
    // "a" has its new value in its old place, and "positionSec" comes last because it was added
    // last. The nested list under "b" passes through unchanged.
    EXPECT_TRUE(item.toJson().contains(R"("meta":{"a":true,"b":[1,"x"],"positionSec":12.5})"));
}

// ---------------------------------------------------------------- copies and paths

TEST(OfflineItemCopy, KeepsWhatIsLeftOutAndClearsOnRequest) {
    const OfflineItem item = fullOfflineItem();
    // An argument with nothing set is a plain copy: an absent member means "keep", so setting a
    // field back to empty needs the separate clear flags.
    const OfflineItem same = item.copyWith({});
    EXPECT_EQ(same, item);

    // C++ requires the named members in the order of their declaration, so a new one has to be put
    // in its proper place here. clearError covers both the code and the message, clearSha256 only
    // the file's hash.
    const OfflineItem next = item.copyWith({.status = OfflineStatus::failed,
                                            .downloadedBytes = 10,
                                            .errorCode = QStringLiteral("NEW"),
                                            .errorMessage = QStringLiteral("Mới"),
                                            .clearError = true,
                                            .clearSha256 = true});
    EXPECT_EQ(next.status, OfflineStatus::failed);
    EXPECT_EQ(next.downloadedBytes, 10);
    EXPECT_FALSE(next.errorCode);  // clearing wins over the new values
    EXPECT_FALSE(next.errorMessage);
    EXPECT_FALSE(next.sha256);
    EXPECT_EQ(next.episodeId, item.episodeId);
    EXPECT_EQ(next.createdAt, item.createdAt);
    EXPECT_EQ(next.fileName, item.fileName);

    // Without a clear flag the two error fields are independent: a new code keeps the old message,
    // so a caller that replaces an error has to pass both.
    const OfflineItem renamed = item.copyWith({.errorCode = QStringLiteral("NET")});
    EXPECT_EQ(renamed.errorCode, QStringLiteral("NET"));
    EXPECT_EQ(renamed.errorMessage, item.errorMessage);
    EXPECT_EQ(renamed.sha256, item.sha256);
}

TEST(OfflineItemPaths, JoinWithTheFoldersOwnSeparator) {
    // The separator follows the folder's own text, not the platform the test runs on. "D:\\Phim"
    // is joined with a backslash, but "D:\\Phim/x", which has both kinds, with a slash. A
    // separator already at the end is not doubled, and an empty folder gives a path from the root.
    const std::vector<std::pair<QString, QString>> cases{
        {"/Volumes/Disk/offline", "/Volumes/Disk/offline/a.mkv"},
        {"/Volumes/Disk/offline/", "/Volumes/Disk/offline/a.mkv"},
        {"D:\\Phim", "D:\\Phim\\a.mkv"},
        {"D:\\Phim\\", "D:\\Phim\\a.mkv"},
        {"D:\\Phim/x", "D:\\Phim/x/a.mkv"},
        {"", "/a.mkv"},
    };
    for (const auto& [folder, path] : cases)
        EXPECT_EQ(joinOfflinePath(folder, QStringLiteral("a.mkv")), path) << folder.toStdString();
}

TEST(OfflineItemPaths, EachFileByItsNameOrNone) {
    // With a folder but no file names there is no path at all, so a caller cannot take the bare
    // folder for a file.
    OfflineItem item;
    item.dirPath = QStringLiteral("D:\\Phim");
    EXPECT_FALSE(item.filePath());
    EXPECT_FALSE(item.partPath());
    EXPECT_FALSE(item.subtitlePath());
    item = fullOfflineItem();
    EXPECT_EQ(item.filePath(), QStringLiteral("/data/offline/e1_s2/video.mkv"));
    // ".part" is added after the full name and does not replace the extension.
    EXPECT_EQ(item.partPath(), QStringLiteral("/data/offline/e1_s2/video.mkv.part"));
    EXPECT_EQ(item.subtitlePath(), QStringLiteral("/data/offline/e1_s2/sub.ass"));
    EXPECT_EQ(item.dialogSubtitlePath(), QStringLiteral("/data/offline/e1_s2/dialog.ass"));
    EXPECT_EQ(item.infoSubtitlePath(), QStringLiteral("/data/offline/e1_s2/info.ass"));
}

// ---------------------------------------------------------------- night window

QDateTime offlineLocalAt(int year, int month, int day, int hour, int minute, int second = 0) {
    // Local time depends on the TZ in force, so the tests hold an OfflineFixedZone while they call
    // this.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

TEST(DownloadWindowRule, ContainsClockTimesAcrossMidnight) {
    // This zone is UTC+7 all year without a clock change, so each clock time used below exists
    // exactly once.
    const OfflineFixedZone zone("Asia/Ho_Chi_Minh");
    struct Case {
        DownloadWindow window;
        int hour;
        int minute;
        bool inside;
    };
    // The start minute is inside and the end minute outside: for 1380 to 360, 23:00 is in and 6:00
    // is out. When the start is the larger number the window runs over midnight, so 5:59 belongs
    // to it; 60 to 360 does not wrap, so 0:59 is out. The last two windows are not valid ones, yet
    // 3:00 counts as inside both: equal ends do not mean a window that is never open.
    const std::vector<Case> cases{
        {{1380, 360}, 22, 59, false}, {{1380, 360}, 23, 0, true}, {{1380, 360}, 5, 59, true},
        {{1380, 360}, 6, 0, false},   {{60, 360}, 1, 0, true},    {{60, 360}, 6, 0, false},
        {{60, 360}, 0, 59, false},    {{600, 600}, 3, 0, true},   {{0, 1440}, 3, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.window.contains(offlineLocalAt(2025, 3, 1, c.hour, c.minute)), c.inside)
            << c.window.toString().toStdString() << " at " << c.hour << ":" << c.minute;
    }
    // A UTC time is judged by its local clock: 16:30 UTC is 23:30 here.
    EXPECT_TRUE(DownloadWindow({1380, 360}).contains(QDateTime(QDate(2025, 3, 1), QTime(16, 30), QTimeZone::utc())));
}

TEST(DownloadWindowRule, NextBoundariesRollOverTheCalendar) {
    const OfflineFixedZone zone("Asia/Ho_Chi_Minh");
    const DownloadWindow night{1380, 360};
    // At exactly the start minute the next start is a day later.
    EXPECT_EQ(night.nextStart(offlineLocalAt(2025, 3, 1, 23, 0)), offlineLocalAt(2025, 3, 2, 23, 0));
    // One second before the start still finds the start on the same day, and the result is the
    // full minute with its seconds at zero.
    EXPECT_EQ(night.nextStart(offlineLocalAt(2025, 3, 1, 22, 59, 59)), offlineLocalAt(2025, 3, 1, 23, 0));
    // 6:00 has already passed at 23:30, so the end falls on the next day, which here also changes
    // the month and the year.
    EXPECT_EQ(night.nextEnd(offlineLocalAt(2025, 12, 31, 23, 30)), offlineLocalAt(2026, 1, 1, 6, 0));
    // 2024 is a leap year, so the day after 28 February is the 29th.
    EXPECT_EQ(night.nextEnd(offlineLocalAt(2024, 2, 28, 7, 0)), offlineLocalAt(2024, 2, 29, 6, 0));
    // The nearer of start and end. At 23:30 the end at 6:00 comes before the next start at 23:00;
    // at 12:00, in the row below, the start comes first.
    EXPECT_EQ(night.nextBoundary(offlineLocalAt(2025, 12, 31, 23, 30)), offlineLocalAt(2026, 1, 1, 6, 0));
    EXPECT_EQ(night.nextBoundary(offlineLocalAt(2025, 12, 31, 12, 0)), offlineLocalAt(2025, 12, 31, 23, 0));
    // A window that starts after midnight: seen from 23:30, the start at 1:00 is already on the
    // next date.
    EXPECT_EQ(DownloadWindow({60, 360}).nextStart(offlineLocalAt(2025, 12, 31, 23, 30)),
              offlineLocalAt(2026, 1, 1, 1, 0));
}

TEST(DownloadWindowRule, ReadsOnlyNumericValidWindows) {
    struct Case {
        const char* json;
        std::optional<DownloadWindow> window;
    };
    // Fractions are cut, so 60.9 becomes 60. Both ends have to lie between 0 and 1439 and must
    // differ; if one fails, the whole window is dropped instead of being repaired. 1e300 is a JSON
    // number but fits no integer type, and it too reads as no window.
    const std::vector<Case> cases{
        {R"({"start":1380,"end":360})", DownloadWindow{1380, 360}},
        {R"({"start":1380.0,"end":360})", DownloadWindow{1380, 360}},
        {R"({"start":60.9,"end":360})", DownloadWindow{60, 360}},
        {R"({"start":0,"end":0})", std::nullopt},
        {R"({"start":1440,"end":60})", std::nullopt},
        {R"({"start":600,"end":1440})", std::nullopt},
        {R"({"start":-1,"end":60})", std::nullopt},
        {R"({"start":"1380","end":"360"})", std::nullopt},
        {R"({"start":1380})", std::nullopt},
        {R"({"start":1e300,"end":60})", std::nullopt},
        {R"([1380,360])", std::nullopt},
        {R"("23:00")", std::nullopt},
    };
    for (const Case& c : cases) {
        // QJsonDocument takes only an object or an array at the top level. The brackets let each
        // row be parsed, even the bare text, and at(0) takes the value out again.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + c.json + "]");
        EXPECT_EQ(DownloadWindow::fromJson(document.array().at(0)), c.window) << c.json;
    }
    EXPECT_EQ(DownloadWindow({1380, 360}).toJson(), kxtest::jsonObject(R"({"start":1380,"end":360})"));
}

TEST(DownloadWindowRule, LabelUsesAnEnDash) {
    // Hours have no leading zero, minutes always two digits: 360 is 6:00, and 1385 is 23 * 60 + 5,
    // so 23:05.
    EXPECT_EQ(DownloadWindow({1380, 360}).label(), QStringLiteral("23:00–6:00"));
    EXPECT_EQ(DownloadWindow({1385, 5}).toString(), QStringLiteral("DownloadWindow(23:05–0:05)"));
    EXPECT_EQ(DownloadWindow::formatMinute(0), QStringLiteral("0:00"));
}

// ---------------------------------------------------------------- sizes

TEST(DownloadsDisplaySize, PowersOf1024WithADecimalComma) {
    // Each unit starts at its exact power of 1024, whatever the rounding does: 1048575 bytes are
    // one short of a megabyte and show as 1024 KB. One byte shows as 1 KB, not 0, and 1.5 KB as 2
    // KB. Gigabytes carry one decimal below 100 GB, so one byte less than that gives "100,0 GB"
    // and the full amount "100 GB". There is no larger unit, so 1024 to the fourth power is 1024
    // GB. Zero and negative sizes both give "0 GB".
    const std::vector<std::pair<qint64, QString>> cases{
        {-5, "0 GB"},
        {0, "0 GB"},
        {1, "1 KB"},
        {1536, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {1572864, "2 MB"},
        {1073741824, "1,0 GB"},
        {1610612736, "1,5 GB"},
        {107374182399, "100,0 GB"},
        {107374182400, "100 GB"},
        {1099511627776, "1024 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatSize(bytes), text) << bytes;
}

}  // namespace
