// The TV reactions to a download paused for lack of space: freeing room by itself, the
// no-space dialog for one download, and the app-wide listener that picks one of them.
#include "features/downloads/tv/tv_no_space_handling.h"

#include "services/settings/app_settings.h"
#include "features/downloads/tv/tv_no_space_listener.h"
#include "features/downloads/tv/tv_no_space_notified.h"
#include "platform/async/spawn.h"

#include "tv_download_fixture.h"

#include <QQmlParserStatus>

using namespace kx;
using namespace kxtest;

namespace {

class TvNoSpaceHandlingTest : public TvDownloadsTest {
protected:
    // A download paused for lack of space: `size` in all, `done` of it written.
    OfflineItem pausedRecord(const QString& id, const QString& folder, qint64 size, qint64 done,
                             bool withAlias = true) const {
        // The record lies in a subfolder named after its id, under `folder`, and belongs to "u1".
        // What it still needs is `size` minus `done`: with 3 GB in all and 1 GB written, the
        // dialog later reports 2 GB.
        RulesRecord record(id, OfflineStatus::paused);
        record.sizes(size, done).folder(folder + QStringLiteral("/") + id).error(QStringLiteral("Hết chỗ"),
                                                                                QStringLiteral("NO_SPACE"));
        record.meta({{"userId", "u1"}, {"episodeTitle", "Tập 3"}});
        // Without the alias the dialog has no watch page to offer, which the last handling test
        // relies on.
        if (withAlias)
            record.meta({{"movieAlias", "thu-vien-bi-an"}});
        return record;
    }
    void autoDelete(bool on) {
        await(scope->container().notifier(appSettingsProvider).set(SettingKeys::autoDeleteWatched, on));
    }
    // A listener at work over the scope's container.
    std::unique_ptr<TvNoSpaceListenerItem> listen() {
        // No QML engine creates this item, so the two parser calls an engine would make are made
        // by hand, in the engine's order.
        auto listener = std::make_unique<TvNoSpaceListenerItem>();
        static_cast<QQmlParserStatus*>(listener.get())->classBegin();
        static_cast<QQmlParserStatus*>(listener.get())->componentComplete();
        return listener;
    }
    // Pauses the record for lack of space again, after a resume.
    void pauseAgain(const QString& id) {
        // Two separate updates let a listener see the record leave the paused state and come back.
        // The first one clears the error, so the second has to set the code again.
        await(store->update(id, [](const OfflineItem& current) {
            OfflineItem::Changes changes;
            changes.status = OfflineStatus::queued;
            changes.clearError = true;
            return current.copyWith(changes);
        }));
        await(store->update(id, [](const OfflineItem& current) {
            OfflineItem::Changes changes;
            changes.status = OfflineStatus::paused;
            changes.errorCode = QStringLiteral("NO_SPACE");
            return current.copyWith(changes);
        }));
    }
};

}  // namespace

TEST_F(TvNoSpaceHandlingTest, AutoDeletionFreesOnlyTheOldestNeededAndResumes) {
    locator->places = {internalPlace(sampleGb)};
    make();
    autoDelete(true);
    // The records go in out of order so that the expected w1, w2 comes from the third argument and
    // not from the order of storing. w1 belongs to "u2": room is made from watched episodes of
    // another account too.
    put(watchedRecord(QStringLiteral("w3"), sampleGb, 3, internal));
    put(watchedRecord(QStringLiteral("w1"), sampleGb, 1, internal, QStringLiteral("u2")));
    put(watchedRecord(QStringLiteral("w2"), sampleGb, 2, internal));
    // The listener starts before the paused record is stored, so it meets the pause as a change
    // while it is at work.
    auto listener = listen();
    // Needs 2 GB more; with 1 GB free and 1 GB kept back, two watched episodes make room.
    put(pausedRecord(QStringLiteral("p"), internal, 3 * sampleGb, sampleGb));
    ASSERT_TRUE(runUntil([&] { return !actions->resumed.isEmpty(); }));
    EXPECT_EQ(actions->deleted, (QStringList{"w1_s1", "w2_s1"}));
    EXPECT_EQ(actions->resumed, QStringList{"p_s1"});
    // The resume is noted while the listener may still be busy. Waiting for it to finish keeps a
    // late dialog from slipping past the next check.
    ASSERT_TRUE(runUntil([&] { return !listener->busy(); }));
    EXPECT_TRUE(dialogs->noSpaces.isEmpty());
}

TEST_F(TvNoSpaceHandlingTest, TooFewWatchedOrAutoDeletionOffShowsTheDialogOncePerDownload) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "auto deletion on, too few watched" : "auto deletion off");
        // Both lists start empty in each pass, because the checks below expect exactly one dialog
        // and no deletion.
        dialogs->noSpaces.clear();
        actions->deleted.clear();
        locator->places = {internalPlace(sampleGb)};
        make();
        autoDelete(on);
        // Each pass has its own id, so a mark or record from the first pass cannot decide the
        // second.
        const QString id = on ? QStringLiteral("p") : QStringLiteral("q");
        // Half a gigabyte is less than the 2 GB still needed, so even with auto deletion on
        // nothing is deleted: the episode is kept when losing it would not be enough to resume.
        put(watchedRecord(QStringLiteral("w"), sampleGb / 2, 1, internal));
        auto listener = listen();
        put(pausedRecord(id, internal, 3 * sampleGb, sampleGb));
        ASSERT_TRUE(runUntil([&] { return dialogs->noSpaces.size() == 1 && !listener->busy(); }));
        EXPECT_TRUE(actions->deleted.isEmpty());
        EXPECT_EQ(dialogs->noSpaces[0].episodeLabel, QStringLiteral("Tập 3"));
        EXPECT_EQ(dialogs->noSpaces[0].needBytes, 2 * sampleGb);
        EXPECT_TRUE(scope->container().read(tvNoSpaceNotifiedProvider).contains(id + QStringLiteral("_s1")));

        // The same download pausing again in this run is left alone.
        pauseAgain(id + QStringLiteral("_s1"));
        runFor(50);
        EXPECT_EQ(dialogs->noSpaces.size(), 1);
    }
}

TEST_F(TvNoSpaceHandlingTest, DownloadsPausingTogetherAreHandledOneAtATime) {
    locator->places = {internalPlace(sampleGb)};
    make();
    // An incomplete Completion holds the first dialog open, which keeps the listener busy while
    // the second download pauses.
    dialogs->holdNoSpace = Completion::make();
    auto listener = listen();
    // Neither put is awaited, so both pauses are under way before the listener has dealt with the
    // first.
    spawnDetached(store->put(pausedRecord(QStringLiteral("p1"), internal, 3 * sampleGb, sampleGb)));
    spawnDetached(store->put(pausedRecord(QStringLiteral("p2"), internal, 3 * sampleGb, sampleGb)));
    ASSERT_TRUE(runUntil([&] { return dialogs->noSpaces.size() == 1; }));
    runFor(50);
    EXPECT_EQ(dialogs->noSpaces.size(), 1);
    // Only p1 is marked. p2 paused while the listener was busy and stays unmarked, so a later
    // change of it can still open its dialog.
    EXPECT_EQ(scope->container().read(tvNoSpaceNotifiedProvider), QSet<QString>{"p1_s1"});

    // Once the first is done, a later change of the second brings it here.
    dialogs->holdNoSpace->complete();
    ASSERT_TRUE(runUntil([&] { return !listener->busy(); }));
    pauseAgain(QStringLiteral("p2_s1"));
    ASSERT_TRUE(runUntil([&] { return dialogs->noSpaces.size() == 2; }));
}

TEST_F(TvNoSpaceHandlingTest, TheDialogsAnswersAreCarriedOut) {
    locator->places = {internalPlace(sampleGb), usbPlace(40 * sampleGb)};
    make();
    put(watchedRecord(QStringLiteral("w1"), sampleGb, 1, internal));
    put(watchedRecord(QStringLiteral("w2"), sampleGb, 2, internal, QStringLiteral("u2")));
    const OfflineItem paused = pausedRecord(QStringLiteral("p"), internal, 3 * sampleGb, sampleGb);
    put(paused);

    // Deleting the watched ones deletes every one of them, then resumes.
    dialogs->noSpaceAnswers = {0};
    std::optional<TvNoSpaceChoice> choice = await(showTvNoSpaceForItem(screen(), paused));
    ASSERT_TRUE(choice && std::holds_alternative<TvFreeWatched>(*choice));
    EXPECT_EQ(actions->deleted, (QStringList{"w1_s1", "w2_s1"}));
    EXPECT_EQ(actions->resumed, QStringList{"p_s1"});
    QStringList labels;
    for (const TvNoSpaceOption& option : dialogs->noSpaces[0].options())
        labels << option.label;
    EXPECT_EQ(labels, (QStringList{"Xóa 2 tập đã xem (giải phóng 2,0 GB)", "Lưu vào ổ USB / thẻ nhớ (còn 40,0 GB)",
                                   "Xem online, không tải"}));

    // Another place moves this one download there, then resumes it.
    dialogs->noSpaceAnswers = {0};
    choice = await(showTvNoSpaceForItem(screen(), paused));
    ASSERT_TRUE(choice && std::holds_alternative<TvUseLocation>(*choice));
    ASSERT_EQ(actions->moved.size(), 1);
    EXPECT_EQ(actions->moved[0], (std::pair<QStringList, QString>{{"p_s1"}, usb}));
    // The list still holds the resume from the first round; the second entry is the one that
    // follows the move.
    EXPECT_EQ(actions->resumed, (QStringList{"p_s1", "p_s1"}));

    // Watching online opens the episode's watch page.
    dialogs->noSpaceAnswers = {1};
    choice = await(showTvNoSpaceForItem(screen(), paused));
    ASSERT_TRUE(choice && std::holds_alternative<TvWatchOnline>(*choice));
    // The route is built from the record's movie alias and its episode id, "p", not from the
    // record id "p_s1".
    EXPECT_EQ(router.location(), QStringLiteral("/xem?phim=thu-vien-bi-an&tap=p"));
}

TEST_F(TvNoSpaceHandlingTest, WithoutAliasNoWatchOnlineAndAnUnknownFolderIsNeverFreedByItself) {
    locator->places = {internalPlace(sampleGb)};
    make();
    autoDelete(true);
    put(watchedRecord(QStringLiteral("w1"), 5 * sampleGb, 1, internal));
    // This folder lies under none of the known places. The 5 GB watched episode would be more than
    // enough for the missing 2 GB, so the refusal below comes from the folder and not from a lack
    // of things to delete.
    const OfflineItem stray = pausedRecord(QStringLiteral("p"), files.filePath(QStringLiteral("elsewhere")),
                                           3 * sampleGb, sampleGb, false);
    put(stray);
    EXPECT_FALSE(await(tvAutoFreeForItem(&scope->container(), stray)));
    EXPECT_TRUE(actions->deleted.isEmpty());

    // The dialog plans it against the first place; without a title alias it offers no
    // watching online.
    EXPECT_FALSE(await(showTvNoSpaceForItem(screen(), stray)).has_value());
    ASSERT_EQ(dialogs->noSpaces.size(), 1);
    EXPECT_EQ(dialogs->noSpaces[0].plan.location.id, QStringLiteral("internal"));
    EXPECT_FALSE(dialogs->noSpaces[0].watchOnline);
    // Deleting the watched episode is the single option left: there is no second place to move to
    // and no alias to watch online with.
    EXPECT_EQ(dialogs->noSpaces[0].options().size(), 1);
}

TEST(TvNoSpaceNotified, MarksEachIdOnce) {
    ProviderContainer container;
    TvNoSpaceNotified& notified = container.notifier(tvNoSpaceNotifiedProvider);
    // `mark` answers true for a new id and false for a repeated one, so one call both tests and
    // records.
    EXPECT_TRUE(notified.mark(QStringLiteral("a")));
    EXPECT_FALSE(notified.mark(QStringLiteral("a")));
    EXPECT_TRUE(notified.mark(QStringLiteral("b")));
    EXPECT_EQ(container.read(tvNoSpaceNotifiedProvider), (QSet<QString>{"a", "b"}));
}
