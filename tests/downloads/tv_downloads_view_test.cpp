// The TV downloads screen over a seeded store, a fake locator with the internal memory
// and a USB drive, fake prompts and a fake engine: the rows and their chips, the side
// pane and its pickers, the free-space re-reads, the no-space hand-off, failures, and
// pictures of the view.
#include "features/downloads/tv/tv_downloads_view.h"

#include "core/offline/download_progress.h"
#include "core/offline/queue_wait.h"
#include "services/settings/app_settings.h"
#include "services/downloads/download_service_bridge.h"
#include "features/downloads/downloads_settings.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/tv/tv_downloads_prompts.h"
#include "features/downloads/tv/tv_no_space_notified.h"
#include "ui/frame_scheduler.h"

#include "input_events.h"
#include "qml_view_fixture.h"
#include "tv_download_fixture.h"

#include <QDir>
#include <QFile>

using namespace kx;
using namespace kxtest;

namespace {

// Records what each prompt was given and answers from values the test sets beforehand, so the
// view's coroutines run to their end without a dialog on screen.
class TvViewPrompts final : public TvDownloadsPrompts {
public:
    QList<WinDownloadsQuestion> asked;
    // Answers each confirm until a test changes it; with the default true, a question is recorded
    // and the action goes on to the engine.
    bool confirmAnswer = true;
    // The key of the option to choose; none dismisses.
    std::deque<std::optional<QString>> choices;
    // Models in the order the pickers were opened, so last() is the one from the latest choose
    // call.
    QList<TvPickerModel> shown;
    QStringList toasts;

    QCoro::Task<bool> confirm(QQuickItem*, WinDownloadsQuestion question) override {
        asked << question;
        co_return confirmAnswer;
    }
    // Takes one scripted entry per call, after recording the model. An empty queue, a nullopt
    // entry and a key that matches no option all end as nullopt, which the view sees as a
    // dismissal, so a mistyped key in a test looks like a user backing out.
    QCoro::Task<std::optional<int>> choose(QQuickItem*, TvPickerModel model) override {
        shown << model;
        std::optional<QString> key;
        if (!choices.empty()) {
            key = choices.front();
            choices.pop_front();
        }
        for (int i = 0; key && i < model.options.size(); ++i) {
            if (model.options[i].key == *key)
                co_return i;
        }
        co_return std::nullopt;
    }
    void toast(QQuickItem*, QString text) override { toasts << text; }
};

// Exact alarms are allowed unless a test says otherwise, so the night picker carries no warning by
// default. Opening the settings is only counted.
class TvViewChannel final : public DownloadServiceChannel {
public:
    bool exactAllowed = true;
    int settingsOpened = 0;
    QCoro::Task<bool> exactAlarmAllowed() override { co_return exactAllowed; }
    QCoro::Task<bool> openExactAlarmSettings() override {
        ++settingsOpened;
        co_return true;
    }
};

// Starts with no reports and lets a test push them. Each pushed map is the whole new state and is
// not merged with the one before, so an id left out of it has no report any more.
class TvViewProgress final : public DownloadProgressNotifier {
public:
    DownloadProgressMap build(Ref&) override { return {}; }
    void push(DownloadProgressMap map) { setState(std::move(map)); }
};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the members.
// A row without a key adds an empty string instead of being skipped.
QStringList keysOf(const QVariantList& rows) {
    QStringList keys;
    for (const QVariant& row : rows)
        keys << row.toMap().value(QStringLiteral("key")).toString();
    return keys;
}

// Labels in display order. A row without chips, or the empty map queueRow gives for an unknown id,
// yields an empty list.
QStringList chipLabels(const QVariantMap& row) {
    QStringList labels;
    for (const QVariant& chip : row.value(QStringLiteral("chips")).toList())
        labels << chip.toMap().value(QStringLiteral("label")).toString();
    return labels;
}

// Drives TvDownloadsViewState directly, without QML. Tests call openState after placing records
// and places, then read the state's rows and texts; changes arrive through the event loop, which
// is why most checks on them sit behind runUntil.
class TvDownloadsViewTest : public TvDownloadsTest {
protected:
    // The window and the state go first because they work against the container, page and router
    // of the base fixture, whose own teardown follows.
    void TearDown() override {
        fixture.reset();
        state.reset();
        TvDownloadsTest::TearDown();
    }

    // Everything the screen takes from outside that the base fixture does not already replace.
    // Built anew for each container, while the fakes behind it are shared, so recorded prompts
    // carry over when a test opens the screen again.
    std::vector<Override> viewOverrides(bool fakePrompts) {
        std::vector<Override> more{
            frameSchedulerProvider.overrideWithValue(frames),
            downloadServiceChannelProvider.overrideWithValue(std::shared_ptr<DownloadServiceChannel>(channel)),
            downloadProgressProvider.overrideWith([this] {
                // The provider owns the notifier; the test keeps a bare pointer to push through.
                // The pointer is null until something reads the provider, and it moves to the
                // newest notifier whenever the provider is built again.
                auto made = std::make_unique<TvViewProgress>();
                progress = made.get();
                return made;
            }),
            queueWaitProvider.overrideWith([this](Ref&, StreamSink<QueueWait> sink) { sink.add(wait); }),
        };
        // Without the fake, the provider keeps its own prompts, which is how the pickers test gets
        // real dialogs to look at.
        if (fakePrompts)
            more.push_back(tvDownloadsPromptsProvider.overrideWithValue(std::shared_ptr<TvDownloadsPrompts>(prompts)));
        return more;
    }

    // Builds a new container on each call, so provider state such as the no-space marks starts
    // over. A test that opens the screen twice has to reset the state first, since the old one is
    // tied to the previous container.
    void openState() {
        make(viewOverrides(true));
        state = std::make_unique<TvDownloadsViewState>();
        state->setView(&page);
        state->open(scope->container(), &router);
        ASSERT_TRUE(runUntil([&] { return state->bodyView() == QStringLiteral("content"); }));
    }
    // Ends the current frame and lets what waited for it run.
    void endFrame() {
        // The scheduler is paced by hand, so work put off to the end of a frame waits for this
        // call. The 20 ms after it let the coroutines started there make progress.
        frames->finishFrame();
        runFor(20);
    }

    // A record of the account `owner` on the internal memory.
    OfflineItem record(const QString& id, OfflineStatus status, const QString& owner = QStringLiteral("u1")) const {
        // The tests find the finished record under the id with "_s1" added. It is 2 GB in size,
        // fully received when completed and half received otherwise, which gives a downloading row
        // the fraction 0.5. The creation value is the length of the id, so "q1" and "q2" tie at 2
        // and one-letter ids come at 1.
        RulesRecord made(id, status);
        made.sizes(2 * sampleGb, status == OfflineStatus::completed ? 2 * sampleGb : sampleGb)
            .folder(internal + QStringLiteral("/") + id)
            .created(id.size())
            .meta({{"userId", owner}, {"movieTitle", "Phim mẫu"}, {"episodeTitle", "Tập " + id}});
        if (status == OfflineStatus::failed)
            made.error(QStringLiteral("Mạng lỗi"), QStringLiteral("NETWORK"));
        return made;
    }
    // Paused with the error code NO_SPACE. The code is all that sets this record apart from a
    // plain paused one, and it turns the chip from "Tiếp tục" into "Giải phóng chỗ".
    OfflineItem noSpace(const QString& id) const {
        RulesRecord made(id, OfflineStatus::paused);
        // Replaces the whole item, so the error has to be set after this line or it would be
        // overwritten.
        made.item = record(id, OfflineStatus::paused);
        made.error(QStringLiteral("Hết chỗ"), QStringLiteral("NO_SPACE"));
        return made;
    }
    // Changes the status alone and keeps the other fields through copyWith. The await covers the
    // write to the store; the screen follows later, so callers still wait for the row to change.
    void setStatus(const QString& id, OfflineStatus status) {
        await(store->update(id, [status](const OfflineItem& current) {
            OfflineItem::Changes changes;
            changes.status = status;
            return current.copyWith(changes);
        }));
    }
    // An unknown id gives an empty map, whose values read as false, 0 or an empty string. Wait for
    // the row to exist before checking that something in it is false.
    QVariantMap queueRow(const QString& id) const {
        for (const QVariant& row : state->queueRows()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == id)
                return row.toMap();
        }
        return {};
    }
    void autoDelete(bool on) {
        await(scope->container().notifier(appSettingsProvider).set(SettingKeys::autoDeleteWatched, on));
    }
    // Writes the setting directly, past the picker and the fake engine, so nothing is added to
    // actions->calls. nullopt turns the window off.
    void night(std::optional<DownloadWindow> window) {
        await(scope->container().notifier(downloadSettingsProvider).setNightWindow(window));
    }

    // Manual pacing lets a test tell what happens at once from what is put off until the frame
    // ends.
    std::shared_ptr<FrameScheduler> frames = std::make_shared<FrameScheduler>(FrameScheduler::Pacing::manual);
    std::shared_ptr<TvViewPrompts> prompts = std::make_shared<TvViewPrompts>();
    std::shared_ptr<TvViewChannel> channel = std::make_shared<TvViewChannel>();
    TvViewProgress* progress = nullptr;
    // Emitted once when the queue-wait provider is built and read at that moment, so a test
    // wanting another value must set it before opening the screen.
    QueueWait wait = QueueWait::none;
    std::unique_ptr<TvDownloadsViewState> state;
    std::unique_ptr<QmlViewFixture> fixture;
};

}  // namespace

TEST_F(TvDownloadsViewTest, ListsTheAccountsFinishedEpisodesThenItsQueue) {
    locator->places = {internalPlace(40 * sampleGb)};
    put(record(QStringLiteral("a"), OfflineStatus::completed));
    put(record(QStringLiteral("b"), OfflineStatus::queued));
    put(record(QStringLiteral("x"), OfflineStatus::completed, QStringLiteral("u2")));
    put(record(QStringLiteral("y"), OfflineStatus::queued, QStringLiteral("u2")));
    openState();
    ASSERT_TRUE(runUntil([&] { return state->queueRows().size() == 1; }));

    // Another account's episodes are neither listed nor counted.
    EXPECT_EQ(state->doneHeader(), QStringLiteral("TẬP ĐÃ TẢI · 1 TẬP"));
    EXPECT_EQ(keysOf(state->doneRows()), QStringList{"tv-done-a_s1"});
    EXPECT_EQ(keysOf(state->queueRows()), QStringList{"tv-queue-b_s1"});
    EXPECT_FALSE(state->queueHeader().isEmpty());
    const QVariantMap done = state->doneRows()[0].toMap();
    EXPECT_EQ(chipLabels(done), (QStringList{"Xem", "Xóa"}));
    // Only the very first row's first chip takes the first focus.
    EXPECT_TRUE(done["chips"].toList()[0].toMap()["first"].toBool());
    EXPECT_FALSE(queueRow("b_s1")["chips"].toList()[0].toMap()["first"].toBool());
    // A negative fraction means that the row has no bar.
    EXPECT_EQ(done["fraction"].toDouble(), -1);

    // A watched episode offers deletion first, and says it goes by itself when that is on.
    autoDelete(true);
    // Only the metadata changes: 96 of 100 seconds is far enough to count as watched, while the
    // status stays completed and the row stays in the finished list.
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        OfflineItem next = current;
        next.meta.insert(QStringLiteral("positionSec"), 96);
        next.meta.insert(QStringLiteral("durationSec"), 100);
        return next;
    }));
    ASSERT_TRUE(runUntil([&] { return chipLabels(state->doneRows()[0].toMap()) == QStringList{"Xóa", "Xem lại"}; }));
    EXPECT_TRUE(state->doneRows()[0].toMap()["line"].toString().contains(QStringLiteral("đã xem xong, sẽ tự xóa")));

    // Nobody signed in: nothing of anyone's.
    user.reset();
    // Clearing the fixture's user is not noticed by the provider; invalidating it makes it read
    // the user again.
    scope->container().invalidate(downloadsUserProvider);
    ASSERT_TRUE(runUntil([&] { return state->listEmpty(); }));
    EXPECT_TRUE(state->doneHeader().isEmpty());
}

TEST_F(TvDownloadsViewTest, EachQueueRowOffersTheChipItsStateAllows) {
    locator->places = {internalPlace(40 * sampleGb)};
    put(record(QStringLiteral("d"), OfflineStatus::downloading));
    put(record(QStringLiteral("q1"), OfflineStatus::queued));
    // A second queued record. q1 has no entry in the table below and is there so that q2 is not
    // the only one waiting in the queue.
    put(record(QStringLiteral("q2"), OfflineStatus::queued));
    put(noSpace(QStringLiteral("n")));
    put(record(QStringLiteral("f"), OfflineStatus::failed));
    put(record(QStringLiteral("p"), OfflineStatus::paused));
    openState();
    ASSERT_TRUE(runUntil([&] { return state->queueRows().size() == 6; }));

    struct Case {
        const char* id;
        QStringList chips;
        bool coral;
        bool dimmed;
    };
    for (const Case& c : {
             Case{"d_s1", {"Tạm dừng", "Hủy"}, false, false},
             Case{"q2_s1", {"Tải trước", "Hủy"}, false, true},
             Case{"n_s1", {"Giải phóng chỗ", "Hủy"}, true, true},
             Case{"f_s1", {"Thử lại", "Hủy"}, true, true},
             Case{"p_s1", {"Tiếp tục", "Hủy"}, false, true},
         }) {
        SCOPED_TRACE(c.id);
        const QVariantMap row = queueRow(QString::fromLatin1(c.id));
        EXPECT_EQ(chipLabels(row), c.chips);
        EXPECT_EQ(row["coral"].toBool(), c.coral);
        EXPECT_EQ(row["dimmed"].toBool(), c.dimmed);
        EXPECT_TRUE(row["chips"].toList()[1].toMap()["danger"].toBool());
        // A bar only while downloading.
        EXPECT_EQ(row["fraction"].toDouble() >= 0, c.dimmed == false);
    }
    EXPECT_EQ(queueRow("q2_s1")["chips"].toList()[0].toMap()["key"].toString(), QStringLiteral("tv-prioritize-q2_s1"));
    // 1 GB of 2 GB received, taken from the record because no progress has been reported yet.
    EXPECT_DOUBLE_EQ(queueRow("d_s1")["fraction"].toDouble(), 0.5);

    // The latest progress report, with its own total, moves the bar.
    progress->push({{QStringLiteral("d_s1"), DownloadProgress{QStringLiteral("d_s1"), 3 * sampleGb, 4 * sampleGb, 0}}});
    ASSERT_TRUE(runUntil([&] { return queueRow("d_s1")["fraction"].toDouble() == 0.75; }));

    // The chips reach the engine.
    await(state->runChip(QStringLiteral("q2_s1"), QStringLiteral("prioritize")));
    await(state->runChip(QStringLiteral("d_s1"), QStringLiteral("pause")));
    await(state->runChip(QStringLiteral("f_s1"), QStringLiteral("resume")));
    EXPECT_EQ(actions->calls, (QStringList{"prioritize q2_s1", "pause d_s1"}));
    // The fake engine keeps resumes in a list of their own, which is why calls holds two entries
    // after three chips.
    EXPECT_EQ(actions->resumed, QStringList{"f_s1"});
}

TEST_F(TvDownloadsViewTest, FreeSpaceIsReadAgainWhenADownloadChangesStateOnly) {
    locator->places = {internalPlace(40 * sampleGb)};
    put(record(QStringLiteral("d"), OfflineStatus::downloading));
    openState();
    // Lets the reads that belong to opening the screen finish, so the count taken next is a steady
    // starting point.
    endFrame();
    const int first = locator->lists;

    // Progress rebuilds the screen but leaves the free space alone.
    progress->push({{QStringLiteral("d_s1"), DownloadProgress{QStringLiteral("d_s1"), sampleGb, 2 * sampleGb, 0}}});
    endFrame();
    // One byte more than the last report, so this map differs from the one before and counts as a
    // real change.
    progress->push({{QStringLiteral("d_s1"), DownloadProgress{QStringLiteral("d_s1"), sampleGb + 1, 2 * sampleGb, 0}}});
    endFrame();
    EXPECT_EQ(locator->lists, first);

    // Downloading to paused: read once, after the frame.
    setStatus(QStringLiteral("d_s1"), OfflineStatus::paused);
    // The dimmed row proves that the screen has already rebuilt with the new status. The count is
    // still unchanged at that point because the read waits for the frame to end.
    ASSERT_TRUE(runUntil([&] { return queueRow("d_s1")["dimmed"].toBool(); }));
    EXPECT_EQ(locator->lists, first);
    endFrame();
    ASSERT_TRUE(runUntil([&] { return locator->lists == first + 1; }));
    // Another wait and another frame give a second read the chance to show up before the count is
    // checked for the last time.
    runFor(50);
    endFrame();
    EXPECT_EQ(locator->lists, first + 1);
}

TEST_F(TvDownloadsViewTest, ADownloadOutOfSpaceIsHandedOnOnceAndNotWhenAlreadyHandled) {
    locator->places = {internalPlace(sampleGb)};
    put(noSpace(QStringLiteral("n")));
    make(viewOverrides(true));
    // Already handled in this run: the chip is there, no dialog comes by itself.
    scope->container().notifier(tvNoSpaceNotifiedProvider).mark(QStringLiteral("n_s1"));
    state = std::make_unique<TvDownloadsViewState>();
    state->setView(&page);
    state->open(scope->container(), &router);
    ASSERT_TRUE(runUntil([&] { return state->queueRows().size() == 1; }));
    // A hand-off would be put off to the end of a frame, so frames have to pass before its absence
    // means anything.
    endFrame();
    endFrame();
    EXPECT_TRUE(dialogs->noSpaces.isEmpty());
    EXPECT_EQ(chipLabels(queueRow("n_s1")).value(0), QStringLiteral("Giải phóng chỗ"));
    // The chip asks directly.
    await(state->runChip(QStringLiteral("n_s1"), QStringLiteral("free")));
    EXPECT_EQ(dialogs->noSpaces.size(), 1);

    // Not handled yet: several builds in one frame hand it on once.
    dialogs->noSpaces.clear();
    // The next openState makes a new container, in which the mark set above is gone, while the
    // record in the store is still out of space.
    state.reset();
    openState();
    ASSERT_TRUE(runUntil([&] { return state->queueRows().size() == 1; }));
    // No record has the id "x". The two reports serve only to make the screen rebuild twice within
    // the same frame.
    progress->push({{QStringLiteral("x"), DownloadProgress{QStringLiteral("x"), 1, 2, 0}}});
    progress->push({{QStringLiteral("x"), DownloadProgress{QStringLiteral("x"), 2, 2, 0}}});
    EXPECT_TRUE(dialogs->noSpaces.isEmpty());
    endFrame();
    ASSERT_TRUE(runUntil([&] { return dialogs->noSpaces.size() == 1; }));
    endFrame();
    runFor(50);
    EXPECT_EQ(dialogs->noSpaces.size(), 1);
    // The automatic hand-off sets the mark itself, which is what keeps later builds from asking
    // again.
    EXPECT_TRUE(scope->container().read(tvNoSpaceNotifiedProvider).contains(QStringLiteral("n_s1")));
}

TEST_F(TvDownloadsViewTest, TheNightWindowIsStoredThenAppliedOnlyWhenItChanges) {
    locator->places = {internalPlace(40 * sampleGb)};
    openState();
    // Makes the fake engine write to the real settings, so that nightValue and nightSet follow the
    // choice. The lambda is a coroutine that captures this, so the function object kept in actions
    // must outlive any call that is still suspended.
    actions->nightStore = [this](std::optional<DownloadWindow> window) -> QCoro::Task<> {
        QCoro::Task<DownloadSettings> saving = scope->container().notifier(downloadSettingsProvider).setNightWindow(window);
        co_await std::move(saving);
    };
    EXPECT_EQ(state->nightValue(), QStringLiteral("Tắt"));

    // The key carries start and end in minutes after midnight: 1320 is 22 × 60, so 22:00, and 360
    // is 6:00. An end smaller than the start means that the window runs past midnight.
    prompts->choices = {QStringLiteral("tv-night-1320-360")};
    await(state->runPickNight());
    // The order matters: the setting is stored first and the queue gets the window only after
    // that, so a failed store leaves the queue as it was.
    EXPECT_EQ(actions->calls, (QStringList{"night 1320-360", "window 1320-360"}));
    const QJsonObject raw = await(scope->container().read(downloadSettingsStoreProvider)->raw());
    EXPECT_EQ(raw.value("night").toObject(), (QJsonObject{{"start", 1320}, {"end", 360}}));
    ASSERT_TRUE(runUntil([&] { return state->nightSet(); }));
    EXPECT_EQ(state->nightValue(), QStringLiteral("22:00–6:00"));

    // The same preset again writes nothing; dismissing changes nothing.
    prompts->choices = {QStringLiteral("tv-night-1320-360"), std::nullopt};
    await(state->runPickNight());
    await(state->runPickNight());
    EXPECT_EQ(actions->calls.size(), 2);
    EXPECT_EQ(prompts->shown.last().options[4].label, QStringLiteral("✓ 22:00–6:00"));
    EXPECT_TRUE(prompts->shown.last().options[4].first);

    // Off removes the window from the settings and the queue.
    prompts->choices = {QStringLiteral("tv-night-off")};
    await(state->runPickNight());
    EXPECT_EQ(actions->calls.mid(2), (QStringList{"night off", "window off"}));
    // Off removes the key altogether instead of storing a null or an empty window.
    EXPECT_FALSE(await(scope->container().read(downloadSettingsStoreProvider)->raw()).contains("night"));
    ASSERT_TRUE(runUntil([&] { return !state->nightSet(); }));

    // A window that is no preset: its own label; in the dialog no check mark, and "off"
    // takes the first focus.
    night(DownloadWindow{1290, 300});
    ASSERT_TRUE(runUntil([&] { return state->nightValue() == QStringLiteral("21:30–5:00"); }));
    prompts->choices = {std::nullopt};
    await(state->runPickNight());
    const TvPickerModel custom = prompts->shown.last();
    for (const TvPickerOption& option : custom.options) {
        EXPECT_FALSE(option.label.startsWith(QStringLiteral("✓ "))) << option.label.toStdString();
        EXPECT_EQ(option.first, option.key == QStringLiteral("tv-night-off")) << option.key.toStdString();
    }
    EXPECT_TRUE(custom.warning.isEmpty());

    // A store that fails: the toast, and nothing applied.
    actions->failNight = true;
    prompts->choices = {QStringLiteral("tv-night-60-360")};
    await(state->runPickNight());
    EXPECT_EQ(prompts->toasts, QStringList{"Chưa lưu được. Thử lại sau."});
    // Still the four entries from setting and clearing the window; the failed attempt added
    // neither a "night" nor a "window" call.
    EXPECT_EQ(actions->calls.size(), 4);

    // Exact alarms not allowed: the note and its option, which opens the setting.
    channel->exactAllowed = false;
    prompts->choices = {std::nullopt};
    await(state->runPickNight());
    const TvPickerModel warned = prompts->shown.last();
    EXPECT_FALSE(warned.warning.isEmpty());
    EXPECT_EQ(warned.warningOptionKey, QStringLiteral("tv-night-exact"));
    // The callback returns nothing to await, so the opened setting is waited for through the
    // channel's counter.
    warned.onWarningOption();
    ASSERT_TRUE(runUntil([&] { return channel->settingsOpened == 1; }));
}

TEST_F(TvDownloadsViewTest, TheSidePaneFollowsThePlaceAndItsRoom) {
    // No place at all: "Chưa có", the row cannot act, no card and no warning.
    openState();
    EXPECT_FALSE(state->hasLocation());
    EXPECT_EQ(state->locationValue(), QStringLiteral("Chưa có"));
    EXPECT_FALSE(state->hasAlert());
    // Returns without opening a picker, since there is nothing to choose from.
    await(state->runPickPlace());
    EXPECT_TRUE(prompts->shown.isEmpty());
    state.reset();

    // The internal memory alone with room for one more episode: plug in a USB drive.
    const qint64 oneMore = tvSystemReserveBytes + tvDefaultEpisodeBytes + tvDefaultEpisodeBytes / 2;
    locator->places = {internalPlace(oneMore)};
    openState();
    ASSERT_TRUE(runUntil([&] { return state->hasAlert(); }));
    EXPECT_EQ(state->alertTitle(), QStringLiteral("Bộ nhớ TV sắp đầy"));
    EXPECT_TRUE(state->alertBody().contains(QStringLiteral("cắm ổ USB")));
    EXPECT_FALSE(state->alertFull());
    EXPECT_TRUE(state->freeWarn());
    EXPECT_EQ(state->fitText(), QStringLiteral("1 tập"));
    EXPECT_EQ(state->locationValue(), QStringLiteral("Bộ nhớ trong"));
    state.reset();

    // With a USB drive: choose another place; picking it saves it, the current one nothing.
    locator->places = {internalPlace(oneMore), usbPlace(40 * sampleGb)};
    openState();
    ASSERT_TRUE(runUntil([&] { return state->hasAlert(); }));
    EXPECT_TRUE(state->alertBody().contains(QStringLiteral("chọn nơi lưu khác")));
    // One entry for each of the two runPickPlace calls: first the place already in use, then the
    // USB drive.
    prompts->choices = {QStringLiteral("tv-location-internal"), QStringLiteral("tv-location-sd:/usb")};
    await(state->runPickPlace());
    EXPECT_TRUE(actions->locationsSaved.isEmpty());
    const TvPickerModel picker = prompts->shown.last();
    EXPECT_EQ(picker.note, QStringLiteral("Tập tải mới sẽ lưu vào nơi này. Tập đã tải vẫn ở chỗ cũ."));
    ASSERT_EQ(picker.options.size(), 2);
    EXPECT_TRUE(picker.options[0].label.startsWith(QStringLiteral("✓ ")));
    EXPECT_TRUE(picker.options[0].first);
    EXPECT_TRUE(picker.options[1].label.endsWith(QStringLiteral(" · còn 40,0 GB")));
    await(state->runPickPlace());
    ASSERT_EQ(actions->locationsSaved.size(), 1);
    // A place is saved as its path together with its id, and the id is the part of the option's
    // key after "tv-location-".
    EXPECT_EQ(actions->locationsSaved[0], (std::pair<QString, QString>{usb, QStringLiteral("sd:/usb")}));

    // Automatic deletion toggles through the settings.
    EXPECT_FALSE(state->autoDelete());
    await(state->runToggleAutoDelete());
    ASSERT_TRUE(runUntil([&] { return state->autoDelete(); }));
    EXPECT_TRUE(scope->container().read(appSettingsValueProvider).autoDeleteWatched());
}

TEST_F(TvDownloadsViewTest, FailedActionsSayWhatWentWrong) {
    locator->places = {internalPlace(40 * sampleGb)};
    put(record(QStringLiteral("a"), OfflineStatus::completed));
    put(record(QStringLiteral("q1"), OfflineStatus::queued));
    put(record(QStringLiteral("q2"), OfflineStatus::queued));
    openState();
    ASSERT_TRUE(runUntil([&] { return state->queueRows().size() == 2; }));

    // Makes the queue calls of the fake engine fail, both prioritize and cancel, so each shows the
    // message of its own action.
    actions->failQueue = true;
    await(state->runChip(QStringLiteral("q2_s1"), QStringLiteral("prioritize")));
    EXPECT_EQ(prompts->toasts.value(0), QStringLiteral("Chưa làm được. Thử lại sau."));
    // confirmAnswer is still true, so the question is recorded and the cancel goes through to the
    // failing engine.
    await(state->runChip(QStringLiteral("q1_s1"), QStringLiteral("cancel")));
    EXPECT_EQ(prompts->asked.value(0).title, QStringLiteral("Hủy tải tập này?"));
    EXPECT_EQ(prompts->asked.value(0).message, QStringLiteral("Phần đã tải của Phim mẫu · Tập q1 sẽ bị xóa."));
    EXPECT_EQ(prompts->toasts.value(1), QStringLiteral("Chưa hủy được. Thử lại sau."));

    // The text of an OfflinePlayException is written for the viewer and is shown as it stands.
    // Other exceptions, such as the runtime_error below, give a general message instead of their
    // own text.
    actions->playFailure = [] { throw OfflinePlayException(QStringLiteral("Tập này đã hết hạn xem offline")); };
    await(state->runChip(QStringLiteral("a_s1"), QStringLiteral("play")));
    EXPECT_EQ(prompts->toasts.value(2), QStringLiteral("Tập này đã hết hạn xem offline"));
    actions->playFailure = [] { throw std::runtime_error("decoder"); };
    await(state->runChip(QStringLiteral("a_s1"), QStringLiteral("play")));
    EXPECT_EQ(prompts->toasts.value(3), QStringLiteral("Không mở được tập đã tải."));

    // Deleting asks with the size; declined, nothing goes.
    prompts->confirmAnswer = false;
    await(state->runChip(QStringLiteral("a_s1"), QStringLiteral("delete")));
    EXPECT_EQ(prompts->asked.last().message, QStringLiteral("Phim mẫu · Tập a (2,0 GB) sẽ bị xóa khỏi máy."));
    EXPECT_TRUE(actions->deleted.isEmpty());
}

// ------------------------------------------------------------------ the view

namespace {

// Where pictures are copied for looking at. Empty when the variable is not set, and then nothing
// is copied; otherwise the folder is created along with its missing parents.
QString shotsDir() {
    const QString dir = qEnvironmentVariable("KX_SHOTS_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

}  // namespace

// Loads the real QML page in a 1280 × 720 window. The state here belongs to the page and is
// reached through viewState; the inherited state member stays null.
class TvDownloadsViewPictures : public TvDownloadsViewTest {
protected:
    // Records, places and feature switches must be set before this call when the page should start
    // with them. The window is activated because items get active focus only in an active window.
    void show(bool fakePrompts = false) {
        make(viewOverrides(fakePrompts));
        fixture = std::make_unique<QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(besideTest(__FILE__, QStringLiteral("TvDownloadsHost.qml"))))
            << fixture->errors().toStdString();
        ASSERT_TRUE(activate(fixture->view()));
    }
    // Gives null while the property holds no such object, so the first wait in a test checks the
    // pointer before using it. The page item itself must already exist, as the result of find is
    // used unchecked.
    TvDownloadsViewState* viewState() {
        return qobject_cast<TvDownloadsViewState*>(
            fixture->find(QStringLiteral("tv-downloads-under-test"))->property("downloads").value<QObject*>());
    }
    void picture(const QString& name) {
        fixture->settle(5000);
        const QString path = fixture->grab(name);
        if (const QString dir = shotsDir(); !dir.isEmpty()) {
            // QFile::copy refuses to overwrite, so a picture left from an earlier run has to go
            // first or it would stay in place of the new one.
            QFile::remove(dir + QLatin1Char('/') + name);
            QFile::copy(path, dir + QLatin1Char('/') + name);
        }
    }
};

TEST_F(TvDownloadsViewPictures, RowsSidePaneAndFirstFocus) {
    // Room for one more episode of the finished one's size.
    locator->places = {internalPlace(4 * sampleGb)};
    put(record(QStringLiteral("a"), OfflineStatus::completed));
    put(record(QStringLiteral("d"), OfflineStatus::downloading));
    put(noSpace(QStringLiteral("n")));
    put(record(QStringLiteral("p"), OfflineStatus::paused));
    scope.reset();
    make(viewOverrides(true));
    // The steps of show are written out because the mark must be set after the container is made
    // and before the page loads. Otherwise the record without space would be handed on by itself.
    scope->container().notifier(tvNoSpaceNotifiedProvider).mark(QStringLiteral("n_s1"));
    fixture = std::make_unique<QmlViewFixture>(QSize(1280, 720));
    ASSERT_TRUE(fixture->load(besideTest(__FILE__, QStringLiteral("TvDownloadsHost.qml"))))
        << fixture->errors().toStdString();
    ASSERT_TRUE(activate(fixture->view()));
    ASSERT_TRUE(runUntil([&] { return fixture->find(QStringLiteral("tv-queue-p_s1")) != nullptr; }));
    for (const char* key : {"tv-done-a_s1", "tv-queue-header", "tv-queue-d_s1", "tv-storage-card", "tv-free-line",
                            "tv-space-alert-low", "tv-setting-location", "tv-setting-autodelete", "tv-setting-night"})
        EXPECT_NE(fixture->find(QString::fromLatin1(key)), nullptr) << key;
    // Focus arrives some time after the rows. The item is looked up again on each try, so no
    // pointer is kept to a row that may have been made anew.
    ASSERT_TRUE(runUntil([&] {
        QQuickItem* play = fixture->find(QStringLiteral("tv-play-a_s1"));
        return play && play->hasActiveFocus();
    }));
    picture(QStringLiteral("tv_downloads_rows.png"));
}

TEST_F(TvDownloadsViewPictures, PickersOpenAsDialogs) {
    locator->places = {internalPlace(8 * sampleGb), usbPlace(120 * sampleGb)};
    channel->exactAllowed = false;
    put(record(QStringLiteral("a"), OfflineStatus::completed));
    show();
    ASSERT_TRUE(runUntil([&] { return viewState() && viewState()->bodyView() == QStringLiteral("content"); }));
    ASSERT_TRUE(runUntil([&] { return viewState()->hasLocation(); }));
    QQuickWindow& window = fixture->view();
    const auto seen = [&window](const char* name) { return visibleInWindow(window, QString::fromLatin1(name)); };
    // Not awaited, unlike runPickNight in the tests above: the real dialog stays open until a key
    // closes it, and the test has to go on meanwhile.
    viewState()->pickNight();
    ASSERT_TRUE(runUntil([&] { return seen("tv-night-off") != nullptr; }));
    fixture->settle();
    EXPECT_NE(seen("tv-night-exact-note"), nullptr);
    EXPECT_NE(seen("tv-night-exact"), nullptr);
    // No night window is set, so "off" is the current choice and takes the first focus.
    EXPECT_TRUE(seen("tv-night-off")->hasActiveFocus());
    picture(QStringLiteral("tv_downloads_night_picker.png"));
    pressKey(&window, Qt::Key_Escape);
    // The next picker opens only after this one is gone, so the focus checked there belongs to the
    // new dialog.
    ASSERT_TRUE(runUntil([&] { return seen("tv-night-off") == nullptr; }));

    viewState()->pickPlace();
    ASSERT_TRUE(runUntil([&] { return seen("tv-location-sd:/usb") != nullptr; }));
    fixture->settle();
    EXPECT_TRUE(seen("tv-location-internal")->hasActiveFocus());
    picture(QStringLiteral("tv_downloads_place_picker.png"));
}

TEST_F(TvDownloadsViewPictures, FullAlertEmptyOffAndSkeleton) {
    // A full USB drive as the saved place, beside the internal memory.
    locator->places = {internalPlace(60 * sampleGb), usbPlace(sampleGb / 2)};
    show(true);
    ASSERT_TRUE(runUntil([&] { return viewState() && viewState()->bodyView() == QStringLiteral("content"); }));
    // Set after show because the setting is written through the container that show makes. The
    // alert then has to move from the roomy internal memory to the drive with half a GB left.
    await(scope->container().notifier(downloadSettingsProvider).setLocation(usb, QStringLiteral("sd:/usb")));
    ASSERT_TRUE(runUntil([&] { return fixture->find(QStringLiteral("tv-space-alert-full")) != nullptr &&
                                      fixture->find(QStringLiteral("tv-space-alert-full"))->isVisible(); }));
    EXPECT_TRUE(fixture->find(QStringLiteral("tv-downloads-empty"))->isVisible());
    picture(QStringLiteral("tv_downloads_full_empty.png"));
    // The page goes before the next show makes another container, since it still uses the present
    // one.
    fixture.reset();

    features.offlineEnabled = false;
    show(true);
    ASSERT_TRUE(runUntil([&] { return fixture->find(QStringLiteral("tv-downloads-off"))->isVisible(); }));
    picture(QStringLiteral("tv_downloads_off.png"));
    fixture.reset();

    // Places never read: the skeleton stays.
    features.offlineEnabled = true;
    // The locator waits on this completion, so reading the places does not end and the page has
    // nothing to leave the skeleton for.
    locator->hold = Completion::make();
    show(true);
    // There is no change to wait for, so a fixed time gives the skeleton the chance to disappear
    // wrongly before it is checked.
    runFor(300);
    EXPECT_TRUE(fixture->find(QStringLiteral("tv-downloads-skeleton"))->isVisible());
    picture(QStringLiteral("tv_downloads_skeleton.png"));
    fixture.reset();
    // Releases whatever still waits in the locator, after the page is gone, so no coroutine is
    // left suspended when the test ends.
    locator->hold->complete();
}
