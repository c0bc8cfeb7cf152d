// The TV download planning rules: place plans, the place offered, room from watched
// episodes, the space summary and warning, and the TV queue and finished lines.
#include "core/offline/download_progress.h"
#include "core/offline/download_window.h"
#include "features/downloads/tv_download_plan.h"

#include "download_rules_records.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;
using kxtest::RulesRecord;
using kxtest::rulesGiB;
using kxtest::rulesMiB;

namespace {

// The third field, left empty here, carries no name, so every place name the tests expect has to
// be worked out by the planning code from the kind and the position in the list. A free value of
// nullopt stands for a space that could not be read, which the rules treat differently from 0.
StorageLocation tvTestPlace(const QString& id, StorageKind kind, const QString& folder, std::optional<qint64> free) {
    return StorageLocation{id, kind, QString(), folder, free};
}

// Records whose folder lies under /data/offline count as stored here. Tests that care about room
// pass their own figure; the 50 GiB default is only enough to stay out of the way.
StorageLocation tvTestInternal(std::optional<qint64> free = 50 * rulesGiB) {
    return tvTestPlace(QStringLiteral("internal"), StorageKind::internal, QStringLiteral("/data/offline"), free);
}

// The id and the folder both derive from root: "/media/a" gives id "sd:/media/a" and folder
// "/media/a/offline". A record has to sit under that offline folder, not just under the root, to
// be matched to this place.
StorageLocation tvTestUsb(const QString& root, std::optional<qint64> free = 50 * rulesGiB) {
    return tvTestPlace(QStringLiteral("sd:") + root, StorageKind::sdCard, root + QStringLiteral("/offline"), free);
}

// Position 96 of 100 seconds is past the 95% mark, so isWatched accepts the record. The size is
// given both as total and as received, leaving nothing pending, and completedMinute is what
// decides the order in which watchedOn returns such records.
OfflineItem tvTestWatched(const QString& id, qint64 size, int completedMinute, const QString& folder) {
    return RulesRecord(id, OfflineStatus::completed)
        .sizes(size, size)
        .meta({{"positionSec", 96}, {"durationSec", 100}})
        .folder(folder)
        .completed(completedMinute);
}

// Keeps list order, so comparing the result checks which records were chosen and also in what
// order.
QStringList tvTestIds(const QList<OfflineItem>& items) {
    QStringList ids;
    for (const OfflineItem& item : items)
        ids.append(item.episodeId);
    return ids;
}

}  // namespace

// A folder is on a place when it equals the place's folder or lies beneath it at a path boundary.
// Sharing leading characters is not enough: "/mnt/usb2/x" starts with "/mnt/usb" but belongs to
// another drive. Slash and backslash compare as equal, and a trailing separator on the place
// changes nothing.
TEST(TvPlanPlaces, FolderMatching) {
    struct Case {
        const char* item;
        const char* place;
        bool on;
    } cases[] = {
        {"/mnt/usb", "/mnt/usb", true},          {"/mnt/usb/x", "/mnt/usb", true},
        {"/mnt/usb2/x", "/mnt/usb", false},      {"/mnt/usb/x", "/mnt/usb/", true},
        {"D:/phim/a", "D:\\phim", true},         {"D:\\phim\\a", "D:\\phim\\", true},
        {"D:/phim2/a", "D:\\phim", false},       {"/data/other", "/data/offline", false},
    };
    for (const Case& c : cases) {
        // The place has 0 bytes free in every case, so a match depends on the paths alone.
        const StorageLocation place = tvTestPlace(QStringLiteral("p"), StorageKind::sdCard, QString::fromUtf8(c.place), 0);
        EXPECT_EQ(itemOnLocation(RulesRecord(QStringLiteral("e")).folder(QString::fromUtf8(c.item)), place), c.on)
            << c.item << " in " << c.place;
    }
}

TEST(TvPlanPlaces, NamesCountRemovablePlacesAroundTheInternalOne) {
    const StorageLocation usbA = tvTestUsb(QStringLiteral("/media/a"));
    const StorageLocation internal = tvTestInternal();
    const StorageLocation usbB = tvTestUsb(QStringLiteral("/media/b"));
    const QList<StorageLocation> places{usbA, internal, usbB};
    // The index counts from 1 among removable places only, so usbB is 2 although it is third in
    // the list. The internal place, and a place that is not in the list, both give 1, so a result
    // of 1 does not prove that the place is the first drive.
    EXPECT_EQ(removableIndexOf(places, usbA), 1);
    EXPECT_EQ(removableIndexOf(places, internal), 1);
    EXPECT_EQ(removableIndexOf(places, usbB), 2);
    EXPECT_EQ(removableIndexOf({internal}, usbB), 1);

    const QList<TvLocationPlan> plans = planLocations(rulesGiB, {}, places);
    ASSERT_EQ(plans.size(), 3);
    // The first removable place carries no number and the second gets a 2. Plans come back in the
    // order of the places passed in, which the index checks here rely on.
    EXPECT_EQ(plans[0].name, QStringLiteral("Ổ USB / thẻ nhớ"));
    EXPECT_EQ(plans[0].shortName, QStringLiteral("Ổ USB / thẻ nhớ"));
    EXPECT_EQ(plans[1].name, QStringLiteral("Bộ nhớ trong của TV"));
    EXPECT_EQ(plans[1].shortName, QStringLiteral("Bộ nhớ trong"));
    EXPECT_EQ(plans[2].name, QStringLiteral("Ổ USB / thẻ nhớ 2"));
    EXPECT_EQ(plans[2].shortName, QStringLiteral("Ổ USB / thẻ nhớ 2"));
}

// The records differ in one respect each. Two watched ones are listed newest first, one lies in
// another folder, one is half seen, and the remaining four cover queued, downloading,
// over-received and paused transfers.
TEST(TvPlanPlaces, WatchedAndPendingOnAPlace) {
    const StorageLocation usb = tvTestUsb(QStringLiteral("/media/a"));
    const QList<OfflineItem> items{
        tvTestWatched(QStringLiteral("w2"), rulesGiB, 20, QStringLiteral("/media/a/offline/w2")),
        tvTestWatched(QStringLiteral("w1"), rulesGiB, 10, QStringLiteral("/media/a/offline/w1")),
        tvTestWatched(QStringLiteral("elsewhere"), rulesGiB, 5, QStringLiteral("/data/offline/x")),
        RulesRecord(QStringLiteral("half"), OfflineStatus::completed)
            .meta({{"positionSec", 50}, {"durationSec", 100}})
            .folder(QStringLiteral("/media/a/offline/half")),
        RulesRecord(QStringLiteral("q"), OfflineStatus::queued).sizes(3 * rulesGiB, rulesGiB).folder(
            QStringLiteral("/media/a/offline/q")),
        RulesRecord(QStringLiteral("d"), OfflineStatus::downloading).sizes(2 * rulesGiB, 0).folder(
            QStringLiteral("/media/a/offline/d")),
        RulesRecord(QStringLiteral("over"), OfflineStatus::downloading).sizes(rulesGiB, 2 * rulesGiB).folder(
            QStringLiteral("/media/a/offline/over")),
        RulesRecord(QStringLiteral("p"), OfflineStatus::paused).sizes(5 * rulesGiB, 0).folder(
            QStringLiteral("/media/a/offline/p")),
    };
    // Oldest completion comes first: w1 finished at minute 10 and w2 at minute 20, the reverse of
    // their order in the list. The record in the internal folder and the one at 50% are left out.
    EXPECT_EQ(tvTestIds(watchedOn(items, usb)), (QStringList{"w1", "w2"}));
    // Pending is total minus received for queued and downloading records: q gives 3 - 1 = 2 GiB
    // and d gives 2 - 0 = 2 GiB. The record that received more than its total counts as 0, not -1
    // GiB, and the paused one with 5 GiB left is not counted.
    EXPECT_EQ(pendingBytesOn(items, usb, std::nullopt), 4 * rulesGiB);
    // The excluded key is the record's full key, q_s1, not the bare episode id q. Without q's 2
    // GiB only d's 2 GiB remain.
    EXPECT_EQ(pendingBytesOn(items, usb, QStringLiteral("q_s1")), 2 * rulesGiB);
}

// Two conditions must hold together: the position is at least 10 seconds, and it is at least 95%
// of the duration. Nine of nine seconds is 100% but too short, while 95 of 100 is exactly on the
// limit and passes.
TEST(TvPlanPlaces, WatchedRule) {
    const auto record = [](std::initializer_list<std::pair<const char*, QJsonValue>> meta) {
        return RulesRecord(QStringLiteral("e"), OfflineStatus::completed).meta(meta);
    };
    EXPECT_FALSE(isWatched(record({{"positionSec", 9}, {"durationSec", 9}})));
    EXPECT_TRUE(isWatched(record({{"positionSec", 10}, {"durationSec", 10}})));
    EXPECT_TRUE(isWatched(record({{"positionSec", 95}, {"durationSec", 100}})));
    EXPECT_FALSE(isWatched(record({{"positionSec", 94}, {"durationSec", 100}})));
    EXPECT_FALSE(isWatched(record({{"positionSec", 50}, {"durationSec", 100}})));
    // With no duration there is nothing to take a share of, so even a large position is not
    // watched.
    EXPECT_FALSE(isWatched(record({{"positionSec", 500}})));
    // watchedDurationSec takes precedence over durationSec. Against 100 seconds the position is
    // 95%; against 1000 it would be 9.5% and the result would be false.
    EXPECT_TRUE(isWatched(record({{"positionSec", 95}, {"watchedDurationSec", 100}, {"durationSec", 1000}})));
}

// The typical size is the mean of the completed records whose size is known. The fallback argument
// applies only when there are none, and a fallback of 0 is itself treated as unknown, giving 3
// GiB.
TEST(TvPlanPlans, TypicalEpisodeSize) {
    EXPECT_EQ(typicalEpisodeBytes({}), 3 * rulesGiB);
    EXPECT_EQ(typicalEpisodeBytes({}, 0), 3 * rulesGiB);
    EXPECT_EQ(typicalEpisodeBytes({}, 2 * rulesGiB), 2 * rulesGiB);
    const QList<OfflineItem> items{
        RulesRecord(QStringLiteral("a"), OfflineStatus::completed).sizes(10),
        RulesRecord(QStringLiteral("b"), OfflineStatus::completed).sizes(5),
        RulesRecord(QStringLiteral("c"), OfflineStatus::completed).sizes(0),
        RulesRecord(QStringLiteral("d"), OfflineStatus::downloading).sizes(1000),
    };
    // Records a and b give (10 + 5) / 2 = 7.5, cut to 7 by integer division. The completed record
    // of size 0 would pull the mean down to 5 if it counted, the unfinished one is ignored, and
    // the fallback of 99 is not used.
    EXPECT_EQ(typicalEpisodeBytes(items, 99), 7);
}

// A plan is usable when free space, less pending, less the episode, still leaves the 1 GiB
// reserve. The tone then depends on how many typical episodes of 3 GiB fit above that reserve: 4
// GiB left gives (4 - 1) / 3 = 1 and a warning, 8 GiB left gives 7 / 3 = 2 and ok.
TEST(TvPlanPlans, VerdictsAroundTheReserve) {
    const qint64 episode = 2 * rulesGiB;
    struct Case {
        const char* name;
        std::optional<qint64> free;
        qint64 pending;
        bool ok;
        TvPlanTone tone;
        const char* message;
    } cases[] = {
        {"unknown free", std::nullopt, 0, true, TvPlanTone::unknown,
         "Không đọc được chỗ trống. Nếu hết chỗ giữa chừng, app sẽ tạm dừng và báo."},
        {"exactly the episode and the reserve", episode + rulesGiB, 0, true, TvPlanTone::warn,
         "Tải xong còn 1,0 GB, không đủ thêm tập nào nữa"},
        {"one byte less", episode + rulesGiB - 1, 0, false, TvPlanTone::block,
         "Không đủ chỗ: cần 2,0 GB và giữ lại 1 GB cho hệ thống"},
        {"one more episode", episode + 4 * rulesGiB, 0, true, TvPlanTone::warn,
         "Tải xong còn 4,0 GB, chỉ đủ thêm khoảng 1 tập nữa"},
        {"two more episodes", episode + 8 * rulesGiB, 0, true, TvPlanTone::ok,
         "Tải xong còn 8,0 GB, đủ thêm khoảng 2 tập"},
        {"pending lowers the room", episode + 8 * rulesGiB, 5 * rulesGiB, true, TvPlanTone::warn,
         "Tải xong còn 3,0 GB, không đủ thêm tập nào nữa"},
    };
    for (const Case& c : cases) {
        // The typical size, 3 GiB, is passed apart from this episode's 2 GiB. The first only
        // estimates how many further episodes fit; the second decides whether this one does.
        const TvLocationPlan plan = planLocation(3 * rulesGiB, episode, tvTestInternal(c.free), QStringLiteral("N"),
                                                 c.pending, QStringLiteral("S"));
        EXPECT_EQ(plan.ok, c.ok) << c.name;
        EXPECT_EQ(plan.tone, c.tone) << c.name;
        EXPECT_EQ(plan.message, QString::fromUtf8(c.message)) << c.name;
        if (c.free) {
            // freeBytes is already net of pending bytes, so callers must not subtract them again.
            // In the last case 10 GiB free with 5 GiB pending is reported as 5 GiB, and the 2 GiB
            // episode leaves 3 GiB.
            EXPECT_EQ(plan.freeBytes, *c.free - c.pending) << c.name;
            EXPECT_EQ(plan.bytesAfter, *c.free - c.pending - episode) << c.name;
        } else {
            // An unread space stays unknown in both figures instead of turning into 0, which would
            // read as a full place.
            EXPECT_EQ(plan.freeBytes, std::nullopt);
            EXPECT_EQ(plan.bytesAfter, std::nullopt);
        }
    }
    // Pending above the free space leaves nothing, not a negative figure.
    const TvLocationPlan crowded =
        planLocation(3 * rulesGiB, episode, tvTestInternal(rulesGiB), QString(), 5 * rulesGiB, QString());
    EXPECT_EQ(crowded.freeBytes, 0);
    // The figure after the download starts from the clamped 0, so it is 0 - 2 = -2 GiB. Starting
    // from the raw 1 - 5 = -4 GiB it would be -6 GiB. Unlike freeBytes, bytesAfter may be
    // negative.
    EXPECT_EQ(crowded.bytesAfter, -episode);
}

// An episode that already has a queued record would otherwise reserve room twice, once as pending
// and once as the episode being planned. The last argument of planLocations names the record to
// leave out of the pending sum.
TEST(TvPlanPlans, UnknownEpisodeSizeAndExceptId) {
    const StorageLocation internal = tvTestInternal(4 * rulesGiB);
    const QList<OfflineItem> items{
        RulesRecord(QStringLiteral("self"), OfflineStatus::queued).sizes(3 * rulesGiB, 0).folder(
            QStringLiteral("/data/offline/self")),
    };
    // An episode of unknown size plans as 0 bytes; the typical size falls back to 3 GiB.
    const QList<TvLocationPlan> withSelf = planLocations(0, items, {internal});
    ASSERT_EQ(withSelf.size(), 1);
    // The queued record still needs 3 GiB of the 4 GiB, leaving 1 GiB. That equals the reserve, so
    // the plan is usable, but (1 - 1) / 3 = 0 further episodes fit and the tone is a warning.
    EXPECT_EQ(withSelf[0].freeBytes, rulesGiB);
    EXPECT_EQ(withSelf[0].bytesAfter, rulesGiB);
    EXPECT_EQ(withSelf[0].tone, TvPlanTone::warn);

    const QList<TvLocationPlan> withoutSelf = planLocations(0, items, {internal}, QStringLiteral("self_s1"));
    // With its own record excluded, all 4 GiB are available and (4 - 1) / 3 = 1 further episode
    // fits.
    EXPECT_EQ(withoutSelf[0].freeBytes, 4 * rulesGiB);
    EXPECT_EQ(withoutSelf[0].message, QStringLiteral("Tải xong còn 4,0 GB, chỉ đủ thêm khoảng 1 tập nữa"));
}

// preferredPlan returns only a usable place and so may return nothing, while primaryPlan returns
// the saved place whatever its verdict. Code that starts a download from a primary plan therefore
// has to look at ok first.
TEST(TvPlanPlans, PreferredAndPrimaryPlans) {
    const StorageLocation internal = tvTestInternal(2 * rulesGiB);  // too small: blocked
    const StorageLocation usbA = tvTestUsb(QStringLiteral("/media/a"), 20 * rulesGiB);
    const StorageLocation usbB = tvTestUsb(QStringLiteral("/media/b"), 30 * rulesGiB);
    const StorageLocation usbC = tvTestUsb(QStringLiteral("/media/c"), 30 * rulesGiB);
    // With a 3 GiB episode the internal place would end at -1 GiB and is blocked. The drives end
    // at 17, 27 and 27 GiB, so usbB and usbC tie for the most room.
    const QList<TvLocationPlan> plans = planLocations(3 * rulesGiB, {}, {internal, usbA, usbB, usbC});

    // The saved place is blocked: preferred falls back to the roomiest, the earliest of a tie.
    const auto preferred = preferredPlan(plans, QStringLiteral("/data/offline"), std::nullopt);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->location.id, usbB.id);
    const auto primary = primaryPlan(plans, QStringLiteral("/data/offline"), std::nullopt);
    ASSERT_TRUE(primary);
    // The same saved folder that preferredPlan passed over is kept here, with ok false, so the
    // blocked state of the user's own place can still be shown.
    EXPECT_EQ(primary->location.id, internal.id);
    EXPECT_FALSE(primary->ok);

    // A usable saved place wins, found by folder or by id.
    EXPECT_EQ(preferredPlan(plans, QStringLiteral("/media/a/offline"), std::nullopt)->location.id, usbA.id);
    // usbA has less room than usbB and usbC, so getting it back shows that a saved choice outranks
    // free space.
    EXPECT_EQ(preferredPlan(plans, std::nullopt, usbA.id)->location.id, usbA.id);
    // The folder matches no place, so the lookup goes on to the id instead of giving up.
    EXPECT_EQ(primaryPlan(plans, QStringLiteral("/elsewhere"), usbC.id)->location.id, usbC.id);
    // Nothing saved: the first place.
    EXPECT_EQ(primaryPlan(plans, std::nullopt, std::nullopt)->location.id, internal.id);
    // An empty list is the case in which primaryPlan has nothing to return, so callers must test
    // the result before using it.
    EXPECT_EQ(primaryPlan({}, std::nullopt, std::nullopt), std::nullopt);

    // No usable place at all.
    const QList<TvLocationPlan> blocked = planLocations(3 * rulesGiB, {}, {internal});
    EXPECT_EQ(preferredPlan(blocked, std::nullopt, std::nullopt), std::nullopt);
    // An unknown free space is usable; it ranks below any known room.
    const StorageLocation unknown = tvTestUsb(QStringLiteral("/media/u"), std::nullopt);
    // The unknown drive is listed first, yet usbA with a known 20 GiB is chosen.
    EXPECT_EQ(preferredPlan(planLocations(3 * rulesGiB, {}, {unknown, usbA}), std::nullopt, std::nullopt)
                  ->location.id,
              usbA.id);
    // The internal place has a known size but is blocked, so the unknown drive is the only usable
    // one left.
    EXPECT_EQ(preferredPlan(planLocations(3 * rulesGiB, {}, {internal, unknown}), std::nullopt, std::nullopt)
                  ->location.id,
              unknown.id);
}

// pickWatchedToFree takes records from the front of the list until free space plus their sizes
// reaches the episode plus the 1 GiB reserve. It does not sort, so the caller has to pass them
// oldest first, as watchedOn returns them. The result is all or nothing: a partial deletion would
// lose episodes without making the download possible.
TEST(TvPlanPlans, WatchedToFree) {
    const QString folder = QStringLiteral("/data/offline/w");
    const QList<OfflineItem> watched{tvTestWatched(QStringLiteral("w1"), 2 * rulesGiB, 1, folder),
                                     tvTestWatched(QStringLiteral("w2"), 2 * rulesGiB, 2, folder),
                                     tvTestWatched(QStringLiteral("w3"), 2 * rulesGiB, 3, folder)};
    // Need 3 GiB + 1 GiB reserve with 1 GiB free: the first two make 5 GiB.
    EXPECT_EQ(tvTestIds(pickWatchedToFree(watched, rulesGiB, 3 * rulesGiB)), (QStringList{"w1", "w2"}));
    // Even all three are not enough: delete nothing.
    EXPECT_TRUE(pickWatchedToFree(watched, 0, 10 * rulesGiB).isEmpty());
    // Room already.
    EXPECT_TRUE(pickWatchedToFree(watched, 4 * rulesGiB, 3 * rulesGiB).isEmpty());
    // Exactly reaching the target stops there.
    EXPECT_EQ(tvTestIds(pickWatchedToFree(watched, 2 * rulesGiB, 3 * rulesGiB)), QStringList{"w1"});
}

// A pause for lack of space is recognised by the error code NO_SPACE, not by its message. The
// amount needed is what is still to be received, 3 - 1 = 2 GiB, not the full size.
TEST(TvPlanTexts, QueueLines) {
    const OfflineItem noSpace = RulesRecord(QStringLiteral("e"), OfflineStatus::paused)
                                    .sizes(3 * rulesGiB, rulesGiB)
                                    .error(QStringLiteral("Hết chỗ trống"), QStringLiteral("NO_SPACE"));
    EXPECT_TRUE(isNoSpacePause(noSpace));
    EXPECT_EQ(tvQueueLine(noSpace, tvTestInternal(500 * rulesMiB), std::nullopt, QueueWait::none),
              QStringLiteral("Cần 2,0 GB · TV còn 500 MB"));
    // A known 0 is printed as a figure, whereas an unknown space or no place at all falls back to
    // the general wording.
    EXPECT_EQ(tvQueueLine(noSpace, tvTestUsb(QStringLiteral("/media/a"), 0), std::nullopt, QueueWait::none),
              QStringLiteral("Cần 2,0 GB · Ổ USB / thẻ nhớ còn 0 GB"));
    EXPECT_EQ(tvQueueLine(noSpace, tvTestInternal(std::nullopt), std::nullopt, QueueWait::none),
              QStringLiteral("Cần 2,0 GB · hết chỗ trống"));
    EXPECT_EQ(tvQueueLine(noSpace, std::nullopt, std::nullopt, QueueWait::none),
              QStringLiteral("Cần 2,0 GB · hết chỗ trống"));

    // Any other record reads as the shared queue line.
    const OfflineItem otherPause = RulesRecord(QStringLiteral("e"), OfflineStatus::paused)
                                       .sizes(3 * rulesGiB, rulesGiB)
                                       .error(QStringLiteral("Mạng lỗi"), QStringLiteral("NETWORK"));
    // This record is paused with an error as well; only the code differs. Its line is the stored
    // message, and the place given is ignored.
    EXPECT_FALSE(isNoSpacePause(otherPause));
    EXPECT_EQ(tvQueueLine(otherPause, tvTestInternal(), std::nullopt, QueueWait::none), QStringLiteral("Mạng lỗi"));
    EXPECT_EQ(tvQueueLine(RulesRecord(QStringLiteral("e")), tvTestInternal(), std::nullopt, QueueWait::waitingWifi),
              QStringLiteral("Chờ Wi-Fi"));
}

// The order of the rules is a lack-of-space pause, an active download, the reason for waiting,
// then a plain count. The cases overlap on purpose, so changing the order of the checks changes
// the headers.
TEST(TvPlanTexts, QueueHeaderTakesTheFirstRuleThatHolds) {
    const OfflineItem queued = RulesRecord(QStringLiteral("q"));
    const OfflineItem downloading = RulesRecord(QStringLiteral("d"), OfflineStatus::downloading);
    const OfflineItem noSpace = RulesRecord(QStringLiteral("n"), OfflineStatus::paused)
                                    .error(QStringLiteral("Hết chỗ"), QStringLiteral("NO_SPACE"));
    // Times are minutes after midnight, 1380 to 360. The end is smaller than the start because the
    // window runs past midnight. Hours print without a leading zero, hence 6:00.
    const DownloadWindow night{23 * 60, 6 * 60};
    struct Case {
        QList<OfflineItem> items;
        QueueWait wait;
        std::optional<DownloadWindow> window;
        const char* header;
    } cases[] = {
        {{downloading, noSpace}, QueueWait::waitingWifi, night, "ĐANG CHỜ · TẠM DỪNG VÌ HẾT CHỖ"},
        {{queued, downloading, queued}, QueueWait::noNetwork, std::nullopt, "ĐANG TẢI · 3 TẬP"},
        {{queued}, QueueWait::waitingWifi, night, "ĐANG CHỜ · CHỜ WI-FI"},
        {{queued}, QueueWait::noNetwork, night, "ĐANG CHỜ · CHỜ CÓ MẠNG"},
        {{queued}, QueueWait::waitingWindow, night, "ĐANG CHỜ · TẢI BAN ĐÊM 23:00–6:00"},
        {{queued}, QueueWait::waitingWindow, std::nullopt, "ĐANG CHỜ · CHỜ GIỜ TẢI BAN ĐÊM"},
        {{queued, queued}, QueueWait::none, night, "ĐANG CHỜ · 2 TẬP"},
        {{}, QueueWait::none, std::nullopt, "ĐANG CHỜ · 0 TẬP"},
    };
    // The first case also has an active download, a wait reason and a window, and the pause still
    // wins. In the second the count is the whole list, 3, although one record is downloading.
    // Waiting for a window that is not set gives the general night wording, without hours.
    for (const Case& c : cases)
        EXPECT_EQ(tvQueueHeader(c.items, c.wait, c.window), QString::fromUtf8(c.header));
}

// The flag adds the automatic deletion note only to a watched episode. The half-seen one is passed
// true as well and shows its progress, 50 of 100 seconds, with no such note.
TEST(TvPlanTexts, DoneLinesAndNightValue) {
    const OfflineItem watched = tvTestWatched(QStringLiteral("w"), rulesGiB * 3 / 2, 1, QStringLiteral("/x"));
    EXPECT_EQ(tvDoneLine(watched, true), QStringLiteral("1,5 GB · đã xem xong, sẽ tự xóa"));
    EXPECT_EQ(tvDoneLine(watched, false), QStringLiteral("1,5 GB · đã xem xong"));
    const OfflineItem half = RulesRecord(QStringLiteral("h"), OfflineStatus::completed)
                                 .sizes(rulesGiB * 3 / 2)
                                 .meta({{"positionSec", 50}, {"durationSec", 100}});
    EXPECT_EQ(tvDoneLine(half, true), QStringLiteral("1,5 GB · xem dở 50%"));

    EXPECT_EQ(tvNightValue(std::nullopt), QStringLiteral("Tắt"));
    EXPECT_EQ(tvNightValue(DownloadWindow{23 * 60, 6 * 60}), QStringLiteral("23:00–6:00"));
}

// Used bytes are limited to this place, but the typical episode size is taken from completed
// records on every place. The two sums therefore cover different records even though both come to
// 3 GiB here.
TEST(TvPlanSpace, SummaryLevelsAndLines) {
    const StorageLocation place = tvTestInternal(7 * rulesGiB + 5);
    const QList<OfflineItem> items{
        RulesRecord(QStringLiteral("a"), OfflineStatus::completed).sizes(2 * rulesGiB, 2 * rulesGiB).folder(
            QStringLiteral("/data/offline/a")),
        RulesRecord(QStringLiteral("b"), OfflineStatus::downloading).sizes(4 * rulesGiB, rulesGiB).folder(
            QStringLiteral("/data/offline/b")),
        RulesRecord(QStringLiteral("c"), OfflineStatus::completed).sizes(4 * rulesGiB, 4 * rulesGiB).folder(
            QStringLiteral("/media/a/offline/c")),
    };
    const TvSpaceSummary summary = tvSpaceSummary(items, place);
    // Received bytes count, not totals: 2 GiB from a and 1 GiB from the unfinished b. Record c
    // lies on the USB drive and is left out.
    EXPECT_EQ(summary.usedBytes, 3 * rulesGiB);
    // The mean of a and c, (2 + 4) / 2 = 3 GiB; b is not complete and does not count.
    EXPECT_EQ(summary.episodeBytes, 3 * rulesGiB);
    // The reserve comes off first: (7 - 1) / 3 = 2, and the 5 extra bytes are lost in the
    // division.
    EXPECT_EQ(summary.episodesFit, 2);
    EXPECT_EQ(summary.level, TvSpaceLevel::ok);
    EXPECT_EQ(summary.freeLine(), QStringLiteral("Còn trống 7,0 GB, đủ khoảng 2 tập"));

    // At 4 GiB exactly one episode fits above the reserve, (4 - 1) / 3 = 1, which is low. One byte
    // less and none fits, which is full.
    EXPECT_EQ(tvSpaceSummary(items, tvTestInternal(4 * rulesGiB)).level, TvSpaceLevel::low);
    EXPECT_EQ(tvSpaceSummary(items, tvTestInternal(4 * rulesGiB - 1)).level, TvSpaceLevel::full);
    EXPECT_EQ(tvSpaceSummary(items, tvTestInternal(0)).episodesFit, 0);

    const TvSpaceSummary unknown = tvSpaceSummary(items, tvTestInternal(std::nullopt));
    EXPECT_EQ(unknown.level, TvSpaceLevel::unknown);
    EXPECT_EQ(unknown.freeBytes, std::nullopt);
    // The count is 0 for an unknown space just as for a full one, so the level or freeBytes has to
    // be checked before the count is trusted.
    EXPECT_EQ(unknown.episodesFit, 0);
    EXPECT_EQ(unknown.freeLine(), QStringLiteral("Chưa đọc được chỗ trống"));
}

// With no records the typical size is the 3 GiB fallback, so 2 GiB free is full, 5 GiB is low
// because (5 - 1) / 3 = 1, and 50 GiB is ok. An alert exists only for full and low; an unknown
// space raises none.
TEST(TvPlanSpace, Alerts) {
    const QList<OfflineItem> none;
    const StorageLocation internalFull = tvTestInternal(2 * rulesGiB);
    const TvSpaceSummary full = tvSpaceSummary(none, internalFull);
    const auto alone = tvSpaceAlert(full, internalFull, false);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->isFull);
    EXPECT_EQ(alone->title, QStringLiteral("Bộ nhớ TV gần đầy"));
    EXPECT_EQ(alone->body, QStringLiteral("Còn 2,0 GB, không đủ cho thêm một tập 4K (khoảng 3,0 GB). Xóa tập đã xem "
                                          "hoặc cắm ổ USB để tải tiếp."));
    // Only the flag differs from the alert above. False advises plugging in a USB drive, true
    // advises choosing another place to save to.
    EXPECT_EQ(tvSpaceAlert(full, internalFull, true)->body,
              QStringLiteral("Còn 2,0 GB, không đủ cho thêm một tập 4K (khoảng 3,0 GB). Xóa tập đã xem hoặc chọn nơi "
                             "lưu khác để tải tiếp."));

    const StorageLocation usbLow = tvTestUsb(QStringLiteral("/media/a"), 5 * rulesGiB);
    const auto low = tvSpaceAlert(tvSpaceSummary(none, usbLow), usbLow, false);
    ASSERT_TRUE(low);
    EXPECT_FALSE(low->isFull);
    EXPECT_EQ(low->title, QStringLiteral("Ổ USB / thẻ nhớ sắp đầy"));
    EXPECT_EQ(low->body,
              QStringLiteral("Còn 5,0 GB, chỉ đủ khoảng 1 tập 4K nữa. Nên xóa tập đã xem hoặc chọn nơi lưu khác."));

    const StorageLocation roomy = tvTestInternal(50 * rulesGiB);
    EXPECT_EQ(tvSpaceAlert(tvSpaceSummary(none, roomy), roomy, false), std::nullopt);
    const StorageLocation unknown = tvTestInternal(std::nullopt);
    EXPECT_EQ(tvSpaceAlert(tvSpaceSummary(none, unknown), unknown, false), std::nullopt);
}
