// The download confirmation sheet's state: the buttons and note for each network, which
// episodes can be picked, the variant row, the sizes and verdict, and what a submission
// saves and queues.
#include "features/downloads/confirm_download_sheet.h"

#include "services/downloads/download_picks.h"
#include "platform/async/completion.h"

#include "confirm_download_samples.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kx;
using namespace kxtest;

namespace {

// What a submission called, in order; enqueue answers `count` or fails.
struct SheetEngine {
    // Each action adds its line when it is called, before its task runs, so comparing the whole
    // list checks the order and also that nothing else was called.
    QStringList calls;
    // The picks of the latest enqueue call; a later call replaces them.
    QList<DownloadPick> queued;
    int count = -1;  // -1: the number of picks
    bool failEnqueue = false;
    // While this is set, enqueue stays suspended until the test completes it, which lets a test
    // look at the sheet in the middle of a submission. Null lets enqueue run straight through.
    std::shared_ptr<Completion> holdEnqueue;

    // The returned functions hold a pointer to this engine, so it must outlive the sheet and any
    // enqueue still suspended. The tests declare the engine before the sheet for that reason.
    ConfirmDownloadActions actions() {
        ConfirmDownloadActions out;
        out.setLocation = [this](QString folder, QString id) -> QCoro::Task<> {
            calls << QStringLiteral("setLocation ") + folder + QStringLiteral(" ") + id;
            // The coroutine lambda captures nothing and takes the engine as an argument. Arguments
            // are copied into the coroutine frame, while captures would live in the temporary
            // lambda, which is gone once this statement ends.
            return [](SheetEngine*) -> QCoro::Task<> { co_return; }(this);
        };
        out.enqueue = [this](QString folder, MovieDetail, QList<DownloadPick> picks, QString userId,
                             bool allowCellular) -> QCoro::Task<int> {
            // Gives for example "enqueue /data/offline u1 wait"; the last word tells whether
            // mobile data was allowed.
            calls << QStringLiteral("enqueue %1 %2 %3").arg(folder, userId, allowCellular ? "cellular" : "wait");
            queued = picks;
            return [](SheetEngine* self, int picked) -> QCoro::Task<int> {
                // The hold comes before the failure check, so a test can have both: first a busy
                // sheet, then an error.
                if (self->holdEnqueue)
                    co_await *self->holdEnqueue;
                // Thrown inside the coroutine, so the error reaches the caller when it awaits the
                // task, not when it calls enqueue.
                if (self->failEnqueue)
                    throw std::runtime_error("disk full");
                // With the default of -1 and three picks the answer is 3, the number the sheet is
                // then expected to close with.
                co_return self->count < 0 ? picked : self->count;
            }(this, int(picks.size()));
        };
        return out;
    }
};

QList<Episode> threeEpisodes() {
    // The sizes carry the expected totals of the tests below. In SDR, e1 has 1 GB, e2 is unknown
    // (0) and e3 has 2 GB, together 3 GB. In Dolby Vision, e1 has 4 GB and e3 has 5 GB, while e2
    // has none. The HLS source stands first in e1, so taking simply the first source would show up
    // as a wrong pick.
    return {sampleEpisode(QStringLiteral("e1"), {hlsSource(QStringLiteral("e1-hls")),
                                                 mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), sampleGb),
                                                 mkvSource(QStringLiteral("e1-dv"), QStringLiteral("dv"), 4 * sampleGb)},
                          QStringLiteral("Phần 1")),
            sampleEpisode(QStringLiteral("e2"), {mkvSource(QStringLiteral("e2-sdr"), QStringLiteral("sdr"), 0)},
                          QStringLiteral("Phần 1")),
            sampleEpisode(QStringLiteral("e3"),
                          {mkvSource(QStringLiteral("e3-sdr"), QStringLiteral("sdr"), 2 * sampleGb),
                           mkvSource(QStringLiteral("e3-dv"), QStringLiteral("dv"), 5 * sampleGb)},
                          QStringLiteral("Phần 2"))};
}

// The easy case: Wi-Fi, room in both places and no records, so every episode can be picked and the
// buttons are enabled. Each test changes only the fields it is about; changing a value here moves
// the expected texts of many tests.
ConfirmDownloadInputs sampleInputs() {
    ConfirmDownloadInputs in;
    in.detail = sampleTitle();
    in.episodes = threeEpisodes();
    in.locations = {samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), QStringLiteral("/data/offline"),
                                50 * sampleGb),
                    samplePlace(QStringLiteral("sd:/sd"), QStringLiteral("Thẻ nhớ"), QStringLiteral("/sd/offline"),
                                10 * sampleGb)};
    // The place already saved. Submitting with it calls no setLocation; submitting with another
    // one does.
    in.locationId = QStringLiteral("internal");
    in.network = NetworkKind::wifi;
    in.wifiOnly = true;
    in.caps = fallbackDownloadCaps();
    in.deviceKind = DeviceKind::phone;
    in.userId = QStringLiteral("u1");
    return in;
}

// A missing key gives an empty map, whose values read as an empty string and false. A check for
// false alone therefore does not prove that the row exists; the text checks do.
QVariantMap rowOf(const ConfirmDownloadSheetState& sheet, const QString& key) {
    for (const QVariant& row : sheet.rows()) {
        if (row.toMap().value(QStringLiteral("key")).toString() == key)
            return row.toMap();
    }
    return {};
}

// Keeps the order of the picks, so the comparisons also check that they follow the order of the
// episodes.
QStringList pickedSources(const QList<DownloadPick>& picks) {
    QStringList ids;
    for (const DownloadPick& pick : picks)
        ids << pick.source.id;
    return ids;
}

}  // namespace

TEST(ConfirmDownloadSheet, ButtonsAndNoteFollowTheNetworkAndTheWifiRule) {
    // The 3,0 GB is the automatic selection: 1 GB for e1, nothing known for e2 and 2 GB for e3.
    const QString cost = QStringLiteral("Tải ngay bằng dữ liệu di động (tốn 3,0 GB)");
    // On mobile data the wording depends on the Wi-Fi rule: with the rule on, the note says the
    // download waits; with it off, it says the download starts now and what it costs.
    const QString waitNote =
        QStringLiteral("Bạn đang dùng dữ liệu di động. Mặc định chờ có Wi-Fi mới tải (Cài đặt › Chỉ tải khi có Wi-Fi).");
    const QString offNote = QStringLiteral("Bạn đang dùng dữ liệu di động và đã tắt \"Chỉ tải khi có Wi-Fi\": tải ngay "
                                           "sẽ tốn khoảng 3,0 GB.");
    const QString noneNote = QStringLiteral("Đang không có mạng. Các tập sẽ vào hàng đợi và tự tải khi có mạng.");
    struct Case {
        NetworkKind network;
        bool wifiOnly;
        QString primary;
        QString secondary;
        QString note;
    };
    // Cellular and other networks behave alike. A second button appears only when they meet the
    // Wi-Fi rule, as the way around waiting; with the rule off, the cost text moves to the primary
    // button. Without a network the primary button still queues, and its text names what is
    // awaited. Wi-Fi and Ethernet need no note.
    const Case cases[] = {
        {NetworkKind::cellular, true, QStringLiteral("Tải khi có Wi-Fi"), cost, waitNote},
        {NetworkKind::cellular, false, cost, QString(), offNote},
        {NetworkKind::other, true, QStringLiteral("Tải khi có Wi-Fi"), cost, waitNote},
        {NetworkKind::other, false, cost, QString(), offNote},
        {NetworkKind::none, true, QStringLiteral("Tải khi có Wi-Fi"), QString(), noneNote},
        {NetworkKind::none, false, QStringLiteral("Tải khi có mạng"), QString(), noneNote},
        {NetworkKind::wifi, true, QStringLiteral("Tải ngay"), QString(), QString()},
        {NetworkKind::ethernet, false, QStringLiteral("Tải ngay"), QString(), QString()},
    };
    for (const Case& c : cases) {
        // Names the failing row of the table, since all cases share the same checks.
        SCOPED_TRACE(networkKindName(c.network).toStdString() + (c.wifiOnly ? " wifi-only" : " any network"));
        ConfirmDownloadInputs in = sampleInputs();
        in.network = c.network;
        in.wifiOnly = c.wifiOnly;
        SheetEngine engine;
        ConfirmDownloadSheetState sheet(in, engine.actions());
        EXPECT_EQ(sheet.primaryLabel(), c.primary);
        EXPECT_EQ(sheet.secondaryLabel(), c.secondary);
        EXPECT_EQ(sheet.networkNote(), c.note);
        EXPECT_EQ(sheet.noNetwork(), c.network == NetworkKind::none);
        // The network changes only texts and the choice of buttons; it never disables them in
        // these cases, not even without a connection.
        EXPECT_TRUE(sheet.buttonsEnabled());
    }
}

TEST(ConfirmDownloadSheet, OnlyTheCostButtonLetsTheQueueUseMobileData) {
    // The inputs keep the Wi-Fi rule on, so false is the button that waits and true is the one
    // that accepts the cost.
    for (const bool secondary : {false, true}) {
        ConfirmDownloadInputs in = sampleInputs();
        in.network = NetworkKind::cellular;
        SheetEngine engine;
        ConfirmDownloadSheetState sheet(in, engine.actions());
        // The spy is attached before submitting, or a signal sent during submit would be missed.
        QSignalSpy closed(&sheet, &ConfirmDownloadSheetState::closeWith);
        sheet.submit(secondary);
        ASSERT_TRUE(runUntil([&] { return closed.size() == 1; }));
        // Comparing the whole list also shows that no setLocation was called, because the place
        // was not changed.
        EXPECT_EQ(engine.calls, QStringList{QStringLiteral("enqueue /data/offline u1 ") +
                                            (secondary ? QStringLiteral("cellular") : QStringLiteral("wait"))});
        EXPECT_EQ(closed.at(0).at(0).toInt(), 3);
    }
}

TEST(ConfirmDownloadSheet, NothingToPickWhenEveryEpisodeIsDoneOrQueued) {
    ConfirmDownloadInputs in = sampleInputs();
    in.records = {sampleRecord(QStringLiteral("e1"), OfflineStatus::completed, QStringLiteral("u1"), QStringLiteral("/x")),
                  sampleRecord(QStringLiteral("e2"), OfflineStatus::paused, QStringLiteral("u1"), QStringLiteral("/x")),
                  sampleRecord(QStringLiteral("e3"), OfflineStatus::failed, QStringLiteral("u1"), QStringLiteral("/x")),
                  // A finished record beside a queued one still reads as done.
                  sampleRecord(QStringLiteral("e3"), OfflineStatus::completed, QStringLiteral("u1"), QStringLiteral("/y"))};
    // The two lists serve different ends: the user's own records decide how the rows read, and the
    // records of all accounts decide how much is still to be written to each place.
    in.allRecords = in.records;
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(in, engine.actions());
    EXPECT_TRUE(sheet.selectedIds().isEmpty());
    // With no picks the verdict asks for a selection instead of speaking about space, and that
    // alone disables the buttons despite 50 GB free.
    EXPECT_EQ(sheet.verdictMessage(), QStringLiteral("Chọn ít nhất một tập để tải."));
    EXPECT_FALSE(sheet.buttonsEnabled());
    EXPECT_EQ(sheet.totalLine(), QStringLiteral("Tổng 0 tập"));
    const QVariantMap done = rowOf(sheet, QStringLiteral("dl-episode-e1"));
    EXPECT_EQ(done.value(QStringLiteral("right")).toString(), QStringLiteral("Đã tải"));
    EXPECT_TRUE(done.value(QStringLiteral("green")).toBool());
    EXPECT_FALSE(done.value(QStringLiteral("enabled")).toBool());
    // A paused record still counts as being in the queue, so its row reads the same as a running
    // download and cannot be picked again.
    EXPECT_EQ(rowOf(sheet, QStringLiteral("dl-episode-e2")).value(QStringLiteral("right")).toString(),
              QStringLiteral("Đang tải"));
    EXPECT_EQ(rowOf(sheet, QStringLiteral("dl-episode-e3")).value(QStringLiteral("right")).toString(),
              QStringLiteral("Đã tải"));

    // Disabled rows ignore taps, and a submission without picks does nothing.
    sheet.toggle(QStringLiteral("e1"));
    EXPECT_TRUE(sheet.selectedIds().isEmpty());
    sheet.submit(false);
    // Gives a submission that was started by mistake the time to show itself before the list of
    // calls is checked.
    runFor(20);
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_FALSE(sheet.busy());
}

TEST(ConfirmDownloadSheet, RowsFollowSessionsAndEpisodesWithoutASourceCannotBePicked) {
    ConfirmDownloadInputs in = sampleInputs();
    // This episode has only an HLS source, which cannot be downloaded as a file here.
    in.episodes << sampleEpisode(QStringLiteral("e4"), {hlsSource(QStringLiteral("e4-hls"))}, QStringLiteral("Phần 2"));
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(in, engine.actions());
    QStringList keys;
    for (const QVariant& row : sheet.rows())
        keys << row.toMap().value(QStringLiteral("key")).toString();
    // A session's heading comes once, before its first episode, and the episodes keep their given
    // order.
    EXPECT_EQ(keys, (QStringList{"dl-session-Phần 1", "dl-episode-e1", "dl-episode-e2", "dl-session-Phần 2",
                                 "dl-episode-e3", "dl-episode-e4"}));
    // Dividers separate neighbours only: the first heading has none above it and the last row none
    // below it.
    EXPECT_FALSE(rowOf(sheet, QStringLiteral("dl-session-Phần 1")).value(QStringLiteral("dividerAbove")).toBool());
    EXPECT_TRUE(rowOf(sheet, QStringLiteral("dl-session-Phần 2")).value(QStringLiteral("dividerAbove")).toBool());
    EXPECT_FALSE(rowOf(sheet, QStringLiteral("dl-episode-e4")).value(QStringLiteral("dividerBelow")).toBool());

    const QVariantMap streamingOnly = rowOf(sheet, QStringLiteral("dl-episode-e4"));
    EXPECT_EQ(streamingOnly.value(QStringLiteral("right")).toString(), QStringLiteral("Chưa tải được"));
    EXPECT_FALSE(streamingOnly.value(QStringLiteral("enabled")).toBool());
    // A size of 0 is unknown, not free.
    const QVariantMap unsized = rowOf(sheet, QStringLiteral("dl-episode-e2"));
    EXPECT_EQ(unsized.value(QStringLiteral("right")).toString(), QStringLiteral("?"));
    // The 24 minutes come from the default duration of 1440 seconds.
    EXPECT_EQ(unsized.value(QStringLiteral("label")).toString(), QStringLiteral("Tập e2 · 24 phút"));
    EXPECT_EQ(unsized.value(QStringLiteral("accessible")).toString(), QStringLiteral("Tập e2 · 24 phút, ?"));
    EXPECT_TRUE(unsized.value(QStringLiteral("checked")).toBool());
    // Every episode that can be picked starts out selected. An unknown size does not prevent that,
    // but the lack of a downloadable source does, so e4 is left out.
    EXPECT_EQ(sheet.selectedIds(), (QSet<QString>{"e1", "e2", "e3"}));
}

TEST(ConfirmDownloadSheet, AVariantSomeEpisodesLackLeavesThemTheirAutomaticSource) {
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(sampleInputs(), engine.actions());
    ASSERT_TRUE(sheet.showVariantRow());
    QStringList chips;
    for (const QVariant& chip : sheet.variantChips())
        chips << chip.toMap().value(QStringLiteral("accessible")).toString();
    // The automatic choice comes first. The "1080p" of the HLS source adds no chip, since only
    // variants that can be downloaded are offered.
    EXPECT_EQ(chips, (QStringList{"Bản Tự động", "Bản Dolby Vision", "Bản SDR"}));
    const QStringList automatic = pickedSources(sheet.picks());
    // With the fallback capabilities of a phone the automatic choice is SDR, even where Dolby
    // Vision exists.
    EXPECT_EQ(automatic, (QStringList{"e1-sdr", "e2-sdr", "e3-sdr"}));
    EXPECT_EQ(sheet.totalSize(), QStringLiteral("3,0 GB"));

    // The selection is kept by episode across the change of variant.
    sheet.toggle(QStringLiteral("e3"));
    sheet.chooseVariant(int(SourceVariant::dv));
    EXPECT_EQ(sheet.selectedIds(), (QSet<QString>{"e1", "e2"}));
    // e2 has no Dolby Vision source, so it stays in the selection with its SDR one instead of
    // dropping out.
    EXPECT_EQ(pickedSources(sheet.picks()), (QStringList{"e1-dv", "e2-sdr"}));
    // 4 GB for e1 in Dolby Vision plus the unknown size of e2, which adds nothing. The row of e3
    // shows 5 GB but is not selected, so it is not counted.
    EXPECT_EQ(sheet.totalSize(), QStringLiteral("4,0 GB"));
    EXPECT_EQ(sheet.picks().first().variantLabel, QStringLiteral("Dolby Vision"));
    EXPECT_EQ(rowOf(sheet, QStringLiteral("dl-episode-e3")).value(QStringLiteral("right")).toString(),
              QStringLiteral("5,0 GB"));
    // Index 1 is the Dolby Vision chip, after the automatic one.
    EXPECT_TRUE(sheet.variantChips().at(1).toMap().value(QStringLiteral("selected")).toBool());
    EXPECT_EQ(sheet.choice().kind, SourceKind::mkv);

    sheet.chooseAuto();
    EXPECT_TRUE(sheet.choice().isAutomatic());
    // Going back to automatic restores the sources but not e3, which the user took out.
    EXPECT_EQ(pickedSources(sheet.picks()), (QStringList{"e1-sdr", "e2-sdr"}));

    // One variant among the episodes: no row.
    ConfirmDownloadInputs single = sampleInputs();
    // Index 1 is e2, whose single source is SDR.
    single.episodes = {single.episodes.at(1)};
    ConfirmDownloadSheetState plain(single, engine.actions());
    EXPECT_FALSE(plain.showVariantRow());
}

TEST(ConfirmDownloadSheet, AnotherAccountsRecordsOnlyWeighOnThePlace) {
    ConfirmDownloadInputs in = sampleInputs();
    // 5.5 GB, just enough for the 3 GB picked but not for the pending downloads as well.
    in.locations[0].freeBytes = 5 * sampleGb + sampleGb / 2;
    // The flow gives the user's own records apart from every account's.
    in.allRecords = {
        sampleRecord(QStringLiteral("e1"), OfflineStatus::completed, QStringLiteral("u2"), QStringLiteral("/data/offline"),
                     sampleGb, sampleGb),
        sampleRecord(QStringLiteral("x1"), OfflineStatus::downloading, QStringLiteral("u2"),
                     QStringLiteral("/data/offline/"), 3 * sampleGb, sampleGb),
        sampleRecord(QStringLiteral("x2"), OfflineStatus::queued, QStringLiteral("u2"), QStringLiteral("/sd/offline"),
                     2 * sampleGb),
        // More written than announced counts as nothing left.
        sampleRecord(QStringLiteral("x3"), OfflineStatus::paused, QStringLiteral("u1"), QStringLiteral("/data/offline"),
                     sampleGb, 2 * sampleGb)};
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(in, engine.actions());
    // The finished record belongs to u2 and appears only in the list of all accounts, so for u1
    // the row shows a size and stays open to picking.
    EXPECT_EQ(rowOf(sheet, QStringLiteral("dl-episode-e1")).value(QStringLiteral("right")).toString(),
              QStringLiteral("1,0 GB"));
    EXPECT_TRUE(sheet.selectedIds().contains(QStringLiteral("e1")));
    // x1 still needs 3 - 1 = 2 GB and is counted although its folder ends in a slash. The finished
    // e1 leaves 1 - 1 = 0, and x3 would leave 1 - 2 = -1, which is held at 0 so that it cannot
    // hide what x1 needs.
    EXPECT_EQ(sheet.pendingIn(QStringLiteral("/data/offline")), 2 * sampleGb);
    // Nothing of x2 is written yet, so its full 2 GB are pending, and they weigh on the card
    // alone.
    EXPECT_EQ(sheet.pendingIn(QStringLiteral("/sd/offline")), 2 * sampleGb);
    // 5.5 GB free, 2 GB still to come, 3 GB picked: 0.5 GB after, less than the reserve.
    const StorageVerdict verdict = sheet.verdict();
    EXPECT_EQ(verdict.tone, StorageTone::block);
    EXPECT_EQ(verdict.bytesAfter, sampleGb / 2);
    EXPECT_EQ(sheet.afterValue(), QStringLiteral("không đủ"));
    EXPECT_FALSE(sheet.buttonsEnabled());
    EXPECT_EQ(sheet.freeLine(), QStringLiteral("Đang trống 5,5 GB"));

    // On the card there is room.
    sheet.selectLocation(QStringLiteral("sd:/sd"));
    EXPECT_EQ(sheet.location().name, QStringLiteral("Thẻ nhớ"));
    EXPECT_TRUE(sheet.buttonsEnabled());
    // 10 GB free, less 2 GB pending and 3 GB picked, leaves 5 GB.
    EXPECT_EQ(sheet.afterValue(), QStringLiteral("5,0 GB"));
}

TEST(ConfirmDownloadSheet, UnknownFreeSpaceAndSizesFallBack) {
    ConfirmDownloadInputs in = sampleInputs();
    // Empties the optional, so the free space is unknown rather than zero.
    in.locations[0].freeBytes.reset();
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(in, engine.actions());
    EXPECT_EQ(sheet.freeLine(), QStringLiteral("Không rõ chỗ trống"));
    EXPECT_FALSE(sheet.showAfter());
    // Unknown space must not block the download: there is no figure to judge by, so the value for
    // afterwards is hidden and the buttons stay enabled.
    EXPECT_TRUE(sheet.buttonsEnabled());
    EXPECT_EQ(sheet.locationButtons().at(0).toMap().value(QStringLiteral("second")).toString(),
              QStringLiteral("không rõ chỗ trống"));
    EXPECT_EQ(sheet.locationButtons().at(1).toMap().value(QStringLiteral("accessible")).toString(),
              QStringLiteral("Thẻ nhớ, còn 10,0 GB"));
    // Only the unsized episode picked, and none of the offered ones sized either: it is
    // judged as 3 GB, so 2 GB free leave room for no more.
    ConfirmDownloadInputs unsized = sampleInputs();
    unsized.episodes = {unsized.episodes.at(1)};
    unsized.locations[0].freeBytes = 2 * sampleGb;
    ConfirmDownloadSheetState lone(unsized, engine.actions());
    // The shown total adds only known sizes, so it reads 0 GB even though the verdict works with
    // an estimate.
    EXPECT_EQ(lone.totalSize(), QStringLiteral("0 GB"));
    // An estimated size leads to a warning here, not to a block.
    EXPECT_EQ(lone.verdict().tone, StorageTone::warn);
    EXPECT_EQ(lone.verdictMessage(), QStringLiteral("Tải xong chỉ đủ thêm khoảng 0 tập. Nên xóa bớt tập đã xem."));
}

TEST(ConfirmDownloadSheet, AFailedSubmissionShowsTheErrorAndGivesTheButtonsBack) {
    SheetEngine engine;
    engine.failEnqueue = true;
    // Keeps the submission suspended, so that the busy state can be checked before the failure
    // arrives.
    engine.holdEnqueue = Completion::make();
    ConfirmDownloadSheetState sheet(sampleInputs(), engine.actions());
    QSignalSpy closed(&sheet, &ConfirmDownloadSheetState::closeWith);
    sheet.submit(false);
    // The busy state is set before submit returns; that is what turns away a second tap made
    // before any event is handled.
    EXPECT_TRUE(sheet.busy());
    EXPECT_FALSE(sheet.buttonsEnabled());
    sheet.submit(true);  // a second tap while busy starts nothing
    engine.holdEnqueue->complete();
    ASSERT_TRUE(runUntil([&] { return !sheet.busy(); }));
    // Still one call, so the second submit never reached the engine.
    EXPECT_EQ(engine.calls.size(), 1);
    EXPECT_EQ(sheet.error(), QStringLiteral("Không thêm được vào hàng đợi tải. Thử lại."));
    EXPECT_TRUE(sheet.buttonsEnabled());
    // A failure must leave the sheet open, otherwise the user would see neither the error nor the
    // buttons to try again.
    EXPECT_TRUE(closed.isEmpty());

    // The next try clears the error and closes with the count.
    engine.failEnqueue = false;
    // Without the hold the second enqueue runs through without waiting.
    engine.holdEnqueue.reset();
    sheet.submit(false);
    // Checked right after submit, without running the event loop: the old error must not stay on
    // screen during the new try.
    EXPECT_TRUE(sheet.error().isEmpty());
    ASSERT_TRUE(runUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.at(0).at(0).toInt(), 3);
}

TEST(ConfirmDownloadSheet, AnotherPlaceIsSavedBeforeQueueingIntoIt) {
    SheetEngine engine;
    ConfirmDownloadSheetState sheet(sampleInputs(), engine.actions());
    QSignalSpy closed(&sheet, &ConfirmDownloadSheetState::closeWith);
    sheet.selectLocation(QStringLiteral("sd:/sd"));
    // An id that is not among the places is ignored and the earlier selection stays.
    sheet.selectLocation(QStringLiteral("nowhere"));
    EXPECT_EQ(sheet.selectedLocationId(), QStringLiteral("sd:/sd"));
    sheet.submit(false);
    ASSERT_TRUE(runUntil([&] { return closed.size() == 1; }));
    // Saving comes first and the queue receives the folder of the new place, so the downloads and
    // the saved setting agree.
    EXPECT_EQ(engine.calls, (QStringList{"setLocation /sd/offline sd:/sd", "enqueue /sd/offline u1 wait"}));
    EXPECT_EQ(pickedSources(engine.queued), (QStringList{"e1-sdr", "e2-sdr", "e3-sdr"}));

    // The place chosen before the sheet is not saved again.
    SheetEngine same;
    ConfirmDownloadSheetState kept(sampleInputs(), same.actions());
    QSignalSpy keptClosed(&kept, &ConfirmDownloadSheetState::closeWith);
    kept.submit(false);
    ASSERT_TRUE(runUntil([&] { return keptClosed.size() == 1; }));
    // The whole list is compared, so a needless setLocation would fail here.
    EXPECT_EQ(same.calls, QStringList{"enqueue /data/offline u1 wait"});
}

TEST(ConfirmDownloadSheet, ASheetGoneDuringTheSubmissionIsLeftAlone) {
    SheetEngine engine;
    engine.holdEnqueue = Completion::make();
    // Held by a pointer so that the test can destroy the sheet while its submission is still
    // running.
    auto sheet = std::make_unique<ConfirmDownloadSheetState>(sampleInputs(), engine.actions());
    sheet->submit(false);
    // At this point enqueue is suspended and the sheet's submission is waiting for it.
    sheet.reset();
    // Resumes enqueue after the sheet is gone. The engine is still alive, which the coroutine
    // needs because it reads its fields on waking; whatever follows must not touch the destroyed
    // sheet.
    engine.holdEnqueue->complete();
    // Lets leftover continuations run, so that an access to the dead sheet would happen inside
    // this test.
    runFor(50);
    EXPECT_EQ(engine.calls.size(), 1);
}
