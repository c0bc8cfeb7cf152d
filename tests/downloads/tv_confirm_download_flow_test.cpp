// The TV download confirmation: where each check stops it, what the place picker and the
// no-space dialog are shown, and what each answer does.
#include "features/downloads/tv_confirm_download.h"

#include "features/downloads/downloads_settings.h"
#include "features/downloads/tv/tv_confirm_download_dialog.h"
#include "features/downloads/tv/tv_download_texts.h"

#include "tv_download_fixture.h"

#include <QColor>

using namespace kx;
using namespace kxtest;

namespace {

// Adds two shortcuts to the shared TV fixture: one runs the whole confirmation for a sample
// episode, the other reads the option labels of a recorded no-space model. The tests script the
// answers beforehand and afterwards look at what the dialogs and the actions recorded.
class TvConfirmDownloadFlowTest : public TvDownloadsTest {
protected:
    // Builds the scope if the test has not done so, which means a test that changes the features
    // after the first run has to call make() itself. Without an argument the source is a 1 GB MKV,
    // and it is the episode's single source.
    TvDownloadOutcome run(std::optional<EpisodeSource> source = std::nullopt) {
        if (!scope)
            make();
        const EpisodeSource chosen = source.value_or(mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), sampleGb));
        const Episode episode = sampleEpisode(QStringLiteral("e1"), {chosen});
        return await(showTvConfirmDownload(screen(), episode, sampleTitle(), chosen, QStringLiteral("SDR")));
    }
    QStringList optionLabels(const TvNoSpaceModel& model) const {
        QStringList labels;
        for (const TvNoSpaceOption& option : model.options())
            labels << option.label;
        return labels;
    }
};

}  // namespace

// Walks the checks from the top with one row per outcome. A row that ends in cancelled got past
// the checks: no picker answer is scripted here, so the picker counts as dismissed.
TEST_F(TvConfirmDownloadFlowTest, EachCheckAnswersItsOutcome) {
    struct Case {
        const char* name;
        std::optional<DownloadsUser> user;
        bool downloadsOn;
        bool hls;
        std::optional<std::pair<OfflineStatus, QString>> existing;  // status and owner
        TvDownloadOutcome outcome;
        // Whether the user provider was read at all. An HLS source or switched-off downloads must
        // stop the flow before the account is looked up.
        bool userRead;
    };
    const DownloadsUser vip{QStringLiteral("u1"), true};
    const DownloadsUser plain{QStringLiteral("u1"), false};
    const Case cases[] = {
        {"HLS source", vip, true, true, std::nullopt, TvDownloadOutcome::unavailable, false},
        {"downloads off", vip, false, false, std::nullopt, TvDownloadOutcome::unavailable, false},
        {"signed out", std::nullopt, true, false, std::nullopt, TvDownloadOutcome::needsSignIn, true},
        {"not VIP", plain, true, false, std::nullopt, TvDownloadOutcome::needsVip, true},
        {"own completed", vip, true, false, std::pair{OfflineStatus::completed, QStringLiteral("u1")},
         TvDownloadOutcome::alreadyDownloaded, true},
        {"own queued", vip, true, false, std::pair{OfflineStatus::queued, QStringLiteral("u1")},
         TvDownloadOutcome::alreadyDownloaded, true},
        {"own paused", vip, true, false, std::pair{OfflineStatus::paused, QStringLiteral("u1")},
         TvDownloadOutcome::alreadyDownloaded, true},
        // These go on to the picker, which is dismissed.
        {"own failed", vip, true, false, std::pair{OfflineStatus::failed, QStringLiteral("u1")},
         TvDownloadOutcome::cancelled, true},
        {"another account's completed", vip, true, false, std::pair{OfflineStatus::completed, QStringLiteral("u2")},
         TvDownloadOutcome::cancelled, true},
    };
    // 50 GB free for a 1 GB episode, so that lack of space cannot be what stops a row.
    locator->places = {internalPlace(50 * sampleGb)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by the rows, so the record of the previous row has to go first;
        // otherwise a row with no existing record could come out as already downloaded.
        await(store->remove(OfflineItem::makeId(QStringLiteral("e1"), QStringLiteral("e1-sdr"))));
        if (c.existing)
            put(sampleRecord(QStringLiteral("e1"), c.existing->first, c.existing->second, internal, sampleGb));
        user = c.user;
        features.offlineEnabled = c.downloadsOn;
        userReads = 0;
        dialogs->pickers.clear();
        // The features are passed by value when the scope is built, so the row's switch takes
        // effect only through a new scope.
        make();
        const EpisodeSource source =
            c.hls ? hlsSource(QStringLiteral("e1-sdr")) : mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), sampleGb);
        EXPECT_EQ(run(source), c.outcome);
        EXPECT_EQ(userReads > 0, c.userRead);
        // Tells a dismissed picker from a flow that gave up earlier: cancelled needs exactly one
        // picker, and the other outcomes need none.
        EXPECT_EQ(dialogs->pickers.size(), c.outcome == TvDownloadOutcome::cancelled ? 1 : 0);
        EXPECT_TRUE(actions->enqueued.isEmpty());
    }
}

// Covers the plain path to a queued episode. With a single place the subtitle says "Nơi lưu:" and
// does not ask the user to choose.
TEST_F(TvConfirmDownloadFlowTest, TheInternalMemoryAloneGivesOneCardAndOneButton) {
    locator->places = {internalPlace(50 * sampleGb)};
    dialogs->pickAnswers = {QStringLiteral("internal")};
    EXPECT_EQ(run(), TvDownloadOutcome::queued);
    ASSERT_EQ(dialogs->pickers.size(), 1);
    const TvConfirmDownloadModel& model = dialogs->pickers[0];
    EXPECT_EQ(model.subtitle, QStringLiteral("Thư Viện Bí Ẩn · 24 phút · SDR · Nơi lưu:"));
    EXPECT_EQ(model.title(), QStringLiteral("Tải Tập e1 về TV"));
    EXPECT_EQ(model.sizeText(), QStringLiteral("1,0 GB"));
    // The dialog state is built from the recorded model, which checks the cards, buttons and focus
    // without opening a real dialog.
    TvConfirmDownloadDialogState state(model);
    ASSERT_EQ(state.cards().size(), 1);
    const QVariantList buttons = state.buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Tải vào bộ nhớ trong"));
    EXPECT_EQ(buttons[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("tv-download-to-internal"));
    EXPECT_TRUE(buttons[0].toMap()[QStringLiteral("first")].toBool());
    EXPECT_EQ(state.focusedId(), QStringLiteral("internal"));

    // Queued in the place's folder for the user, and the place saved as the default.
    ASSERT_EQ(actions->enqueued.size(), 1);
    EXPECT_EQ(actions->enqueued[0].folder, internal);
    EXPECT_EQ(actions->enqueued[0].episodeId, QStringLiteral("e1"));
    EXPECT_EQ(actions->enqueued[0].userId, QStringLiteral("u1"));
    // The folder and the storage id are saved as a pair, and once.
    EXPECT_EQ(actions->locationsSaved, (QList<std::pair<QString, QString>>{{internal, QStringLiteral("internal")}}));
}

// Missing figures must not block a download: with free space unknown and a size of 0, which is
// shown as unknown, the place still has its button and the episode is queued.
TEST_F(TvConfirmDownloadFlowTest, UnknownFreeSpaceAndUnknownSize) {
    locator->places = {internalPlace(std::nullopt)};
    actions->failSave = true;  // a place that cannot be saved still leaves the episode queued
    dialogs->pickAnswers = {QStringLiteral("internal")};
    EXPECT_EQ(run(mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), 0)), TvDownloadOutcome::queued);
    ASSERT_EQ(dialogs->pickers.size(), 1);
    TvConfirmDownloadDialogState state(dialogs->pickers[0]);
    EXPECT_EQ(state.sizeText(), QStringLiteral("Chưa rõ cỡ"));
    const QVariantMap card = state.cards()[0].toMap();
    EXPECT_EQ(card[QStringLiteral("key")].toString(), QStringLiteral("tv-plan-internal"));
    EXPECT_EQ(card[QStringLiteral("freeText")].toString(), QStringLiteral("chưa rõ chỗ trống"));
    // QColor built from a plain RGB number ignores the alpha bits, so this compares with an opaque
    // colour.
    EXPECT_EQ(card[QStringLiteral("toneColor")].value<QColor>(), QColor(0xA4AEA7));
    EXPECT_EQ(state.buttons().size(), 1);
    EXPECT_EQ(actions->enqueued.size(), 1);
}

// For a 1 GB episode with 1 GB kept back, the 3 GB place has 2 GB to use and the 40 GB place 39
// GB, so both get a button, the roomiest first. The third place has 1 GB, which leaves nothing
// after the reserve, so it gets a card alone.
TEST_F(TvConfirmDownloadFlowTest, ButtonsGoByRoomLeftAndBlockedPlacesGetOnlyACard) {
    locator->places = {internalPlace(3 * sampleGb), usbPlace(40 * sampleGb), usb2Place(sampleGb)};
    EXPECT_EQ(run(), TvDownloadOutcome::cancelled);
    ASSERT_EQ(dialogs->pickers.size(), 1);
    const TvConfirmDownloadModel& model = dialogs->pickers[0];
    EXPECT_TRUE(model.subtitle.endsWith(QStringLiteral(" · Chọn nơi lưu:")));
    TvConfirmDownloadDialogState state(model);
    EXPECT_EQ(state.cards().size(), 3);
    QStringList keys;
    for (const QVariant& button : state.buttons())
        keys << button.toMap()[QStringLiteral("key")].toString();
    EXPECT_EQ(keys, (QStringList{"tv-download-to-sd:/usb", "tv-download-to-internal"}));
    // The roomiest usable place is offered when none is saved.
    EXPECT_EQ(state.focusedId(), QStringLiteral("sd:/usb"));
    EXPECT_FALSE(state.cancelFirst());
}

// The saved place has 1.5 GB free. Less the 1 GB reserve that leaves 0.5 GB, too little for a 1 GB
// episode, so the no-space dialog comes up although the drive has plenty of room.
TEST_F(TvConfirmDownloadFlowTest, ABlockedSavedPlaceAsksAboutSpaceFirstAndCanMoveToTheDrive) {
    // Written straight to the database before run() builds the scope, so the flow finds the
    // internal memory as the saved place.
    await(DownloadSettingsStore(db).write(DownloadSettings{internal, QStringLiteral("internal"), std::nullopt}));
    locator->places = {internalPlace(sampleGb + sampleGb / 2), usbPlace(40 * sampleGb)};
    dialogs->noSpaceAnswers = {0};
    EXPECT_EQ(run(), TvDownloadOutcome::queued);
    // The picker is absent from the order: choosing the drive in the no-space dialog is enough to
    // queue there.
    EXPECT_EQ(dialogs->order, QStringList{"noSpace"});
    ASSERT_EQ(dialogs->noSpaces.size(), 1);
    const TvNoSpaceModel& model = dialogs->noSpaces[0];
    EXPECT_EQ(optionLabels(model),
              (QStringList{"Lưu vào ổ USB / thẻ nhớ (còn 40,0 GB)", "Xem online, không tải"}));
    EXPECT_EQ(model.messageParts(), (QStringList{"Tập e1 cần ", "1,0 GB", ", TV chỉ còn ", "1,5 GB",
                                                 " (giữ lại 1 GB cho hệ thống)."}));
    ASSERT_EQ(actions->enqueued.size(), 1);
    EXPECT_EQ(actions->enqueued[0].folder, usb);
    // The drive replaces the blocked place as the saved one.
    EXPECT_EQ(actions->locationsSaved, (QList<std::pair<QString, QString>>{{usb, QStringLiteral("sd:/usb")}}));
}

// No place is saved here, yet the no-space dialog still appears because the one place is blocked:
// 1 GB free less the reserve leaves nothing.
TEST_F(TvConfirmDownloadFlowTest, NoWatchedAndNoOtherPlaceLeavesOnlyWatchingOnline) {
    locator->places = {internalPlace(sampleGb)};
    dialogs->noSpaceAnswers = {0};
    EXPECT_EQ(run(), TvDownloadOutcome::watchOnline);
    ASSERT_EQ(dialogs->noSpaces.size(), 1);
    EXPECT_EQ(optionLabels(dialogs->noSpaces[0]), QStringList{"Xem online, không tải"});
    // Dismissed, the flow is cancelled.
    dialogs->noSpaceAnswers = {std::nullopt};
    // The second run reuses the scope of the first. It needs a new scripted answer because the
    // fake removes each answer as it uses it.
    EXPECT_EQ(run(), TvDownloadOutcome::cancelled);
    EXPECT_TRUE(actions->enqueued.isEmpty());
}

// Starts with 1.5 GB free and three watched episodes of 1 GB each. Two deletions succeed, giving
// 3.5 GB, so the second plan has room and moves on to the picker.
TEST_F(TvConfirmDownloadFlowTest, FreeingWatchedDeletesThemAllThenPlansAgain) {
    locator->places = {internalPlace(sampleGb + sampleGb / 2)};
    // Watched by any account on the device; one deletion fails and is skipped.
    put(watchedRecord(QStringLiteral("w1"), sampleGb, 1, internal));
    put(watchedRecord(QStringLiteral("w2"), sampleGb, 2, internal, QStringLiteral("u2")));
    put(watchedRecord(QStringLiteral("w3"), sampleGb, 3, internal));
    // Deletions go by item id, which joins the episode and source ids, not by the episode id
    // alone.
    actions->failDeletes = {QStringLiteral("w2_s1")};
    dialogs->noSpaceAnswers = {0};
    dialogs->pickAnswers = {QStringLiteral("internal")};
    EXPECT_EQ(run(), TvDownloadOutcome::queued);
    EXPECT_EQ(dialogs->order, (QStringList{"noSpace", "pick"}));
    // The offer is worded before anything is deleted, so it counts the episode whose deletion will
    // fail.
    EXPECT_EQ(optionLabels(dialogs->noSpaces[0]).first(), QStringLiteral("Xóa 3 tập đã xem (giải phóng 3,0 GB)"));
    EXPECT_EQ(actions->deleted, (QStringList{"w1_s1", "w3_s1"}));
    // The picker shows the space the two deletions freed.
    ASSERT_EQ(dialogs->pickers.size(), 1);
    EXPECT_EQ(dialogs->pickers[0].plans[0].freeBytes, 3 * sampleGb + sampleGb / 2);
    // The places have to be listed again after the deletions, or the plan would still hold the old
    // free space. More reads than two are allowed.
    EXPECT_GE(locator->lists, 2);
}

// The label is the trimmed title when there is one, even over an alias, and it gets no prefix:
// "7a" stays "7a". Without a title the alias follows "Tập", and with neither the word stands
// alone.
TEST(TvDownloadTexts, EpisodeLabelAndSubtitle) {
    Episode episode;
    EXPECT_EQ(tvEpisodeLabel(episode), QStringLiteral("Tập"));
    episode.alias = QStringLiteral(" 12 ");
    EXPECT_EQ(tvEpisodeLabel(episode), QStringLiteral("Tập 12"));
    episode.title = QStringLiteral("  Tập đặc biệt ");
    EXPECT_EQ(tvEpisodeLabel(episode), QStringLiteral("Tập đặc biệt"));
    episode.title = QStringLiteral("7a");
    EXPECT_EQ(tvEpisodeLabel(episode), QStringLiteral("7a"));

    // The first argument is the number of places: one gives "Nơi lưu:", more give "Chọn nơi lưu:".
    // Empty texts and a zero duration are left out together with their separators.
    EXPECT_EQ(tvConfirmSubtitle(1, QString(), QString(), 0), QStringLiteral("Nơi lưu:"));
    EXPECT_EQ(tvConfirmSubtitle(2, QStringLiteral("Phim"), QString(), 90), QStringLiteral("Phim · 2 phút · Chọn nơi lưu:"));
    // 1410 seconds are 23.5 minutes and show as 24, just as 90 seconds show as 2 above.
    EXPECT_EQ(tvConfirmSubtitle(3, QString(), QStringLiteral("4K"), 1410), QStringLiteral("24 phút · 4K · Chọn nơi lưu:"));
    // The first letter here is outside ASCII, so a byte-wise lowering would not do.
    EXPECT_EQ(tvLowerFirst(QStringLiteral("Ổ USB")), QStringLiteral("ổ USB"));
    EXPECT_EQ(tvLowerFirst(QString()), QString());
}
