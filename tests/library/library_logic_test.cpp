// The favourites' and history's texts, orders and day groups.
#include "features/library/library_logic.h"
#include "features/library/library_view_values.h"

#include "core/network/api_exception.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace {

using kx::FavoriteItem;
using kx::FavoriteSort;
using kx::HistoryItem;

// GoogleTest prints a std::string as text, so a failed comparison of Vietnamese labels can be read
// in its message. The conversion is to UTF-8, as are the literals on the other side.
std::string libraryText(const QString& text) {
    return text.toStdString();
}

// The last two arguments are set apart on purpose. newEpisodes is the count, carriesKey tells
// whether the key was there at all. With both left out the item has no watch information; with
// carriesKey true and no count it has some, without a number.
FavoriteItem libraryFavorite(const QString& id, const QString& title, std::optional<qint64> newEpisodes = {},
                             bool carriesKey = false) {
    FavoriteItem item;
    item.movie.id = id;
    item.movie.title = title;
    item.newEpisodes = newEpisodes;
    item.hasNewEpisodesKey = carriesKey;
    return item;
}

// Cuts the items down to their ids, so that an order is checked against a short list of letters.
QStringList libraryIds(const QList<FavoriteItem>& items) {
    QStringList ids;
    for (const FavoriteItem& item : items)
        ids.append(item.movie.id);
    return ids;
}

TEST(LibraryLogic, EpisodeLabel) {
    // Outer blanks go and inner runs become one space. A leading "tập" is matched in any case,
    // written in lower case, and needs no blank after it: "Tậpx" gives "tập x". A bare number gets
    // the word put before it, and other text such as "Phần cuối" keeps its capitals.
    const std::pair<QString, QString> cases[] = {
        {" TẬP   12 ", "tập 12"}, {"12", "tập 12"}, {"tập", "tập"},  {"  Phần cuối ", "Phần cuối"},
        {"", ""},                {"   ", ""},        {"Tập 3", "tập 3"}, {"Tậpx", "tập x"},
    };
    // One assertion serves the whole table, so the raw title is streamed to tell which row failed.
    for (const auto& [title, label] : cases)
        EXPECT_EQ(libraryText(kx::episodeLabel(title)), libraryText(label)) << libraryText(title);
}

TEST(LibraryLogic, FavoriteMetaAndNewLabel) {
    FavoriteItem plain = libraryFavorite("m1", "A");
    EXPECT_EQ(kx::favoriteMeta(plain), std::nullopt);  // no watch information
    EXPECT_EQ(kx::favoriteNewLabel(plain), "");

    // The key without a number already counts as watch information, so the text is "not watched
    // yet" instead of nothing.
    FavoriteItem unwatched = libraryFavorite("m1", "A", std::nullopt, true);
    EXPECT_EQ(kx::favoriteMeta(unwatched), QString("Chưa xem"));

    // Two newer episodes and a finished one: the line names the finished episode, in the
    // lower-case form of episodeLabel, and the label counts the two.
    FavoriteItem completed = libraryFavorite("m1", "A", 2, true);
    completed.watchingEpisode = kx::FavoriteWatching{"Tập 8", true};
    EXPECT_EQ(kx::favoriteMeta(completed), QString("Đã xem tập 8"));
    EXPECT_EQ(kx::favoriteNewLabel(completed), "2 tập mới");
    // With no newer episode left, the same finished episode means the viewer is at the end, and
    // the episode is no longer named. Zero gives no label, just like a missing count.
    completed.newEpisodes = 0;
    EXPECT_EQ(kx::favoriteMeta(completed), QString("Đã xem hết"));
    EXPECT_EQ(kx::favoriteNewLabel(completed), "");

    FavoriteItem watching = libraryFavorite("m1", "A", 0, true);
    // The count is zero here too, but the episode is not finished, so the text stays with
    // watching. The bare "5" gets its "tập".
    watching.watchingEpisode = kx::FavoriteWatching{"5", false};
    EXPECT_EQ(kx::favoriteMeta(watching), QString("Đang xem tập 5"));
    // A blank title leaves no episode to name, and the text falls back to the one without a
    // number.
    watching.watchingEpisode = kx::FavoriteWatching{"  ", false};
    EXPECT_EQ(kx::favoriteMeta(watching), QString("Đang xem dở"));
}

TEST(LibraryLogic, HistoryMetaAndProgress) {
    struct Case {
        qint64 duration, position;
        bool completed;
        QString meta;
    };
    // The text comes from duration minus position: 1500 - 1410 is 90 s, or 1.5 minutes, shown as
    // 2; 1500 - 1450 is 50 s, below one minute; 1500 - 1440 is exactly 60 s, shown as 1. A
    // duration of 0 gives no time left to tell, and the completed flag replaces the time
    // altogether.
    const Case cases[] = {
        {1500, 1410, false, "Còn 2 phút"},  {1500, 1450, false, "Còn dưới 1 phút"},
        {0, 0, false, "Đang xem dở"},       {1500, 1500, true, "Đã xem hết"},
        {1500, 1440, false, "Còn 1 phút"},  {1500, 1410 - 30, false, "Còn 2 phút"},  // 120 s
        {1500, 1350, false, "Còn 3 phút"},  // 150 s: halves round up
    };
    for (const Case& c : cases) {
        HistoryItem item;
        item.durationSec = c.duration;
        item.positionSec = c.position;
        item.completed = c.completed;
        EXPECT_EQ(libraryText(kx::historyMeta(item)), libraryText(c.meta)) << c.duration << "/" << c.position;
    }
    // Progress is position over duration, 25 / 100. The flag then overrules the position, which
    // still stands at 25.
    HistoryItem item;
    item.durationSec = 100;
    item.positionSec = 25;
    EXPECT_DOUBLE_EQ(kx::historyProgress(item), 0.25);
    item.completed = true;
    EXPECT_DOUBLE_EQ(kx::historyProgress(item), 1.0);
}

TEST(LibraryLogic, HistoryDevice) {
    struct Case {
        std::optional<QString> type, name;
        bool thisDevice;
        std::optional<QString> text;
    };
    // This device is named by its type, and its own name is left out. For another device, the
    // desktop row puts the type before the name, while the TV row shows the name alone. A blank
    // name counts as missing, and an unknown type such as "watch" adds no text: with a name the
    // name remains, without one there is no text at all.
    const Case cases[] = {
        {"tv", "android tv phòng khách", false, "android tv phòng khách"},
        {"desktop", "Laptop của Lan", false, "Máy tính · Laptop của Lan"},
        {"desktop", "Laptop", true, "Máy này"},
        {"phone", std::nullopt, true, "Điện thoại này"},
        {"tv", std::nullopt, true, "TV này"},
        {"watch", std::nullopt, false, std::nullopt},
        {std::nullopt, "  ", false, std::nullopt},
        {"phone", "  ", false, "Điện thoại"},
        {"watch", "Đồng hồ", false, "Đồng hồ"},
    };
    for (const Case& c : cases) {
        HistoryItem item;
        item.deviceType = c.type;
        item.deviceName = c.name;
        item.isThisDevice = c.thisDevice;
        // "-" stands for an absent value, so the message tells it from a blank name.
        EXPECT_EQ(kx::historyDevice(item), c.text) << libraryText(c.type.value_or("-")) << libraryText(c.name.value_or("-"));
    }
}

TEST(LibraryLogic, HistoryTitle) {
    // Here the word is written "Tập", with a capital, unlike in episodeLabel. A blank episode
    // leaves the film's title without the separator.
    const std::pair<QString, QString> cases[] = {
        {"  ", "Hoa Nở"}, {"3", "Hoa Nở · Tập 3"}, {" Tập 4 ", "Hoa Nở · Tập 4"}, {"Ngoại truyện", "Hoa Nở · Ngoại truyện"}};
    for (const auto& [episode, title] : cases) {
        HistoryItem item;
        item.movie.title = "Hoa Nở";
        item.episode.title = episode;
        EXPECT_EQ(libraryText(kx::historyTitle(item)), libraryText(title));
    }
}

TEST(LibraryLogic, SortFavorites) {
    // The counts are 0, 3, none and 1 in the order given. That order is the one
    // FavoriteSort::recent must leave untouched.
    const QList<FavoriteItem> items{libraryFavorite("a", "bạch", 0, true), libraryFavorite("b", "Anh", 3, true),
                                    libraryFavorite("c", "Cá", std::nullopt, true), libraryFavorite("d", "an", 1, true)};
    EXPECT_EQ(libraryIds(kx::sortFavorites(items, FavoriteSort::recent)), (QStringList{"a", "b", "c", "d"}));
    // b has 3 and d has 1; a with 0 and c without a count follow in the order they came.
    EXPECT_EQ(libraryIds(kx::sortFavorites(items, FavoriteSort::newEpisodes)), (QStringList{"b", "d", "a", "c"}));
    // Case must not count: by character codes the capitals of "Anh" and "Cá" would come before
    // "an" and "bạch", giving b, c, d, a.
    EXPECT_EQ(libraryIds(kx::sortFavorites(items, FavoriteSort::titleAz)), (QStringList{"d", "b", "a", "c"}));

    // The new-episodes order is offered, and stands first, because these items carry watch
    // information. The next list has none and loses that option.
    EXPECT_EQ(kx::favoriteSortOptions(items),
              (QList<FavoriteSort>{FavoriteSort::newEpisodes, FavoriteSort::recent, FavoriteSort::titleAz}));
    const QList<FavoriteItem> withoutInfo{libraryFavorite("a", "A"), libraryFavorite("b", "B")};
    EXPECT_EQ(kx::favoriteSortOptions(withoutInfo), (QList<FavoriteSort>{FavoriteSort::recent, FavoriteSort::titleAz}));
    // A chosen order that is not on offer gives way to the most recent first. With no choice made,
    // the new-episodes order is taken when it is on offer.
    EXPECT_EQ(kx::effectiveFavoriteSort(FavoriteSort::newEpisodes, withoutInfo), FavoriteSort::recent);
    EXPECT_EQ(kx::effectiveFavoriteSort(std::nullopt, items), FavoriteSort::newEpisodes);
    EXPECT_EQ(kx::effectiveFavoriteSort(FavoriteSort::titleAz, items), FavoriteSort::titleAz);
    EXPECT_EQ(kx::favoriteSortLabel(FavoriteSort::titleAz), "Tên A–Z");
    EXPECT_EQ(kx::favoriteSortName(FavoriteSort::newEpisodes), "FavoriteSort.newEpisodes");
}

// Runs the body with the process's time zone set, then restores it.
class LibraryTimeZone {
public:
    // Both members read the old state before the body overwrites it. The zone belongs to the whole
    // process, so the object must live as long as the local times it is meant for, and two of them
    // must be nested.
    explicit LibraryTimeZone(const char* zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not change a zone
        // already loaded.
        tzset();
    }
    // A variable that was not set is removed, not set to an empty text, since the two can mean
    // different zones.
    ~LibraryTimeZone() {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    // Kept beside the value because qgetenv returns an empty array both for an unset variable and
    // for an empty one.
    bool m_had;
};

TEST(LibraryLogic, HistoryDayLabelsInLocalTime) {
    const QDateTime now(QDate(2025, 3, 4), QTime(17, 30), QTimeZone::utc());  // 00:30 on the 5th in Hà Nội
    // Moments of March 2025 in UTC, wrapped in an optional so that the table can also hold an
    // entry without a time.
    auto at = [](int day, int hour, int minute) {
        return std::optional<QDateTime>(QDateTime(QDate(2025, 3, day), QTime(hour, minute), QTimeZone::utc()));
    };
    // One moment with the label it must get in each of the two zones.
    struct Case {
        std::optional<QDateTime> watchedAt;
        const char* utc;
        const char* hoChiMinh;
    };
    // Hà Nội is seven hours ahead, so there "now" is already the 5th. 16:00 UTC on the 4th is
    // 23:00 on the 4th, hence yesterday; 17:10 is 00:10 on the 5th, hence today; 18:00 on the 1st
    // is 01:00 on the 2nd. Days other than today and yesterday, later ones included, get their
    // date.
    const Case cases[] = {
        {at(4, 17, 10), "HÔM NAY", "HÔM NAY"},
        {at(4, 16, 0), "HÔM NAY", "HÔM QUA"},
        {at(3, 10, 0), "HÔM QUA", "03/03/2025"},
        {at(1, 18, 0), "01/03/2025", "02/03/2025"},  // three days ago
        {at(10, 12, 0), "10/03/2025", "10/03/2025"},  // in the future
        {std::nullopt, "TRƯỚC ĐÂY", "TRƯỚC ĐÂY"},
    };
    for (const char* zone : {"UTC", "Asia/Ho_Chi_Minh"}) {
        // Lives for one round of the loop, so the first zone is undone before the next is set.
        LibraryTimeZone local(zone);
        for (const Case& c : cases) {
            // Wrapped in a QByteArray so that the characters are compared and not the pointers.
            const char* expected = QByteArray(zone) == "UTC" ? c.utc : c.hoChiMinh;
            EXPECT_EQ(libraryText(kx::historyDayLabel(c.watchedAt, now)), expected)
                << zone << " " << libraryText(c.watchedAt ? c.watchedAt->toString(Qt::ISODate) : "none");
        }
    }
}

TEST(LibraryLogic, GroupsFollowTheServiceOrder) {
    // Fixes the local day: in a zone where "now" falls just after midnight, the entries a minute
    // or two older would belong to the day before.
    LibraryTimeZone local("UTC");
    const QDateTime now(QDate(2025, 3, 4), QTime(17, 30), QTimeZone::utc());
    auto item = [](const QString& id, std::optional<QDateTime> at) {
        HistoryItem entry;
        entry.movie.id = id;
        entry.watchedAt = at;
        return entry;
    };
    // d is newer than c but comes after it, which breaks the order by time on purpose.
    const QList<HistoryItem> items{item("a", now.addSecs(-60)), item("b", now.addSecs(-120)),
                                   item("c", now.addDays(-1)), item("d", now.addSecs(-30)), item("e", std::nullopt)};
    // Neighbours with the same label share a group and nothing is sorted, so a and b join, while d
    // opens a second group for today after c.
    const QList<kx::HistoryGroup> groups = kx::groupHistoryByDay(items, now);
    // Stops the test here on a mismatch, since the lines below index into the list.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].label, "HÔM NAY");
    EXPECT_EQ(groups[0].items.size(), 2);
    EXPECT_EQ(groups[1].label, "HÔM QUA");
    EXPECT_EQ(groups[2].label, "HÔM NAY");  // the same label again when the order is not by time
    EXPECT_EQ(groups[3].label, "TRƯỚC ĐÂY");
    // An empty history gives no group, so no label stands over nothing.
    EXPECT_TRUE(kx::groupHistoryByDay({}, now).isEmpty());
}

TEST(LibraryLogic, HistoryEditFailureTexts) {
    // Wraps the exception without throwing it, with the status as the one thing that varies.
    auto failure = [](std::optional<int> status) {
        return std::make_exception_ptr(kx::ApiException("X", "x", status));
    };
    // 404 and 405 both tell that the service has no such operation. A 500, or an exception that is
    // no ApiException, may pass, so its text suggests trying later.
    EXPECT_EQ(kx::historyEditFailureText(failure(405)), "Máy chủ chưa hỗ trợ xóa lịch sử.");
    EXPECT_EQ(kx::historyEditFailureText(failure(404)), "Máy chủ chưa hỗ trợ xóa lịch sử.");
    EXPECT_EQ(kx::historyEditFailureText(failure(500)), "Không xóa được. Thử lại sau.");
    EXPECT_EQ(kx::historyEditFailureText(std::make_exception_ptr(std::runtime_error("x"))),
              "Không xóa được. Thử lại sau.");
}

TEST(LibraryViewValues, FavoriteCellShowsWatchStateElseTheTimeAdded) {
    // The moment is handed in, so the relative times do not depend on the clock.
    const QDateTime now(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());
    FavoriteItem item = libraryFavorite("m1", "Hoa Nở");
    item.addedAt = now.addDays(-3);
    kx::LibraryFavoriteCell cell = kx::LibraryFavoriteCell::of(item, now);
    EXPECT_EQ(libraryText(cell.metaLine), "Thêm 3 ngày trước");
    EXPECT_EQ(libraryText(cell.removeLabel), "Bỏ yêu thích Hoa Nở");
    EXPECT_EQ(cell.newLabel, "");

    // The film was still added three days ago, but once there is watch information it takes the
    // line.
    item.hasNewEpisodesKey = true;
    item.newEpisodes = 2;
    cell = kx::LibraryFavoriteCell::of(item, now);
    EXPECT_EQ(libraryText(cell.metaLine), "Chưa xem");
    EXPECT_EQ(libraryText(cell.newLabel), "2 tập mới");

    // With neither watch information nor a time added, the line stays empty.
    item.hasNewEpisodesKey = false;
    item.addedAt.reset();
    EXPECT_EQ(kx::LibraryFavoriteCell::of(item, now).metaLine, "");
}

TEST(LibraryViewValues, HistoryRowTexts) {
    const QDateTime now(QDate(2025, 3, 4), QTime(12, 0), QTimeZone::utc());
    HistoryItem item;
    item.movie.id = "m1";
    item.movie.title = "Hoa Nở";
    item.movie.poster = "https://img/poster.jpg";
    item.episode.title = "3";
    // 1410 of 1500 s give the progress of 0.94 and leave 90 s, rounded up to the two minutes.
    item.durationSec = 1500;
    item.positionSec = 1410;
    item.watchedAt = now.addSecs(-2 * 3600);
    item.deviceType = "desktop";
    item.deviceName = "Laptop";
    kx::LibraryHistoryRow row = kx::LibraryHistoryRow::of(item, now);
    EXPECT_EQ(libraryText(row.title), "Hoa Nở · Tập 3");
    EXPECT_EQ(libraryText(row.meta), "Còn 2 phút");
    EXPECT_EQ(libraryText(row.infoLine), "2 giờ trước · Máy tính · Laptop");
    EXPECT_EQ(row.thumb, "https://img/poster.jpg");  // no episode picture
    EXPECT_DOUBLE_EQ(row.progress, 0.94);
    EXPECT_EQ(libraryText(row.openLabel), "Xem tiếp Hoa Nở · Tập 3");
    EXPECT_EQ(libraryText(row.removeLabel), "Xóa Hoa Nở khỏi lịch sử");
    // What the row draws besides its title is read after its name.
    EXPECT_EQ(libraryText(row.description), "Còn 2 phút, 2 giờ trước · Máy tính · Laptop");

    // Without time and device the info line is empty, and the description must then end after the
    // time left, with no comma behind it.
    item.watchedAt.reset();
    item.deviceType.reset();
    item.deviceName.reset();
    // The episode's own picture goes before the film's poster, which is still set.
    item.episode.thumb = "https://img/e3.jpg";
    row = kx::LibraryHistoryRow::of(item, now);
    EXPECT_EQ(row.infoLine, "");
    EXPECT_EQ(libraryText(row.description), "Còn 2 phút");
    EXPECT_EQ(row.thumb, "https://img/e3.jpg");
}

TEST(LibraryViewValues, SortMenuAndErrorTexts) {
    // The choices keep the order handed in, and the second argument marks the current one.
    const QList<kx::LibrarySortChoice> menu =
        kx::LibrarySortChoice::menu({FavoriteSort::recent, FavoriteSort::titleAz}, FavoriteSort::titleAz);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(libraryText(menu[0].label), "Mới thêm");
    EXPECT_FALSE(menu[0].current);
    EXPECT_TRUE(menu[1].current);
    EXPECT_EQ(menu[1].value, int(FavoriteSort::titleAz));

    // The service's own message reaches the user, under a general title.
    const kx::LibraryErrorTexts refused =
        kx::LibraryErrorTexts::of(std::make_exception_ptr(kx::ApiException("ERR", "Lỗi máy chủ", 500)));
    EXPECT_EQ(libraryText(refused.title), "Không tải được dữ liệu");
    EXPECT_EQ(libraryText(refused.message), "Lỗi máy chủ");
    EXPECT_FALSE(refused.offline);
    // The code "NETWORK", here without any status, is what makes it an offline error with its own
    // title.
    const kx::LibraryErrorTexts offline =
        kx::LibraryErrorTexts::of(std::make_exception_ptr(kx::ApiException("NETWORK", "Mất mạng")));
    EXPECT_EQ(libraryText(offline.title), "Không có kết nối mạng");
    EXPECT_TRUE(offline.offline);
    // The text of an exception that is no ApiException is not shown: the message stays empty.
    const kx::LibraryErrorTexts other = kx::LibraryErrorTexts::of(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(libraryText(other.title), "Không tải được dữ liệu");
    EXPECT_EQ(other.message, "");
}

}  // namespace
