// The download queue over a real offline store with scripted tasks, a network kind and a
// clock the test drives: one run at a time in queue order, retry times, stops and the
// status the last one leaves, the Wi-Fi and night-window rules, and the window timer.
// Also the network-kind source over a scripted connectivity monitor and DNS.
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "platform/async/completion.h"
#include "platform/connectivity/connectivity_monitor.h"

#include "../storage/storage_fixture.h"
#include "test_support.h"
#include "download_queue_fakes.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>

#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

// How a stand-in task of one record id behaves.
struct QueueTaskScript {
    // Used only when `hang` is false; a hanging run ends with whatever finish() was given, so this
    // value is then ignored.
    DownloadOutcome outcome = DownloadOutcome::completed;
    bool hang = false;    // runs until stopped or finished by the test
    bool throws = false;  // its run fails
};

// Declared early because the book below holds tasks while each task keeps a reference to the book.
class QueueFakeTask;

// What the stand-in tasks share with the test.
struct QueueTaskBook {
    std::shared_ptr<OfflineStore> store;
    QHash<QString, QueueTaskScript> scripts;
    QHash<QString, bool> refreshAnswers;  // missing: the refresh fails
    // One entry per run, in the order the runs began; a record that runs twice appears twice, so
    // the size counts runs and not records.
    QStringList started;
    // Runs between their start and their end, with the highest value ever reached kept beside it.
    // A `mostRunning` of 1 at the end of a test shows that no two runs overlapped.
    int running = 0;
    int mostRunning = 0;
    // The newest task of each id. A second run replaces the entry, so its `stops` count begins at
    // zero again.
    QHash<QString, std::shared_ptr<QueueFakeTask>> latest;
};

// Plays a download by writing to the same store the queue reads: it marks the record as
// downloading, optionally waits to be released, then writes the status that fits its outcome. A
// `stopped` outcome writes nothing, which leaves the final status to the queue; that gap is what
// the tests about stops look at.
class QueueFakeTask final : public QueueDownloadTask {
public:
    QueueFakeTask(QueueTaskBook& book, QString id) : m_book(book), m_id(std::move(id)) {}

    QCoro::Task<DownloadOutcome> run() override {
        // Everything here up to the first co_await runs inside the call to run(), because QCoro
        // tasks start eagerly. The script is copied at that point, so changing `scripts` later
        // affects only later runs.
        QueueTaskBook& book = m_book;
        const QString id = m_id;
        const QueueTaskScript script = book.scripts.value(id);
        book.started << id;
        book.mostRunning = std::max(book.mostRunning, ++book.running);
        auto marking = book.store->update(id, [](const OfflineItem& current) {
            return current.copyWith({.status = OfflineStatus::downloading});
        });
        co_await std::move(marking);
        DownloadOutcome outcome = script.outcome;
        // finish() may come from the test or from stop(). The result is read after the wait and
        // not before it, as it is unknown until then.
        if (script.hang) {
            std::shared_ptr<Completion> release = m_release;
            co_await *release;
            outcome = m_result;
        }
        // Counted down before the throw and before the last status write, so a failing run leaves
        // the counter right too.
        --book.running;
        // Leaves the record marked as downloading: a `failed` status seen after a throw was
        // therefore written by the queue and not by this task.
        if (script.throws)
            throw std::runtime_error("disk gone");
        // Stays empty for `stopped`. `retryLater` maps to `queued`, so the record remains in line
        // and only the queue's retry time holds it back.
        std::optional<OfflineStatus> written;
        if (outcome == DownloadOutcome::completed)
            written = OfflineStatus::completed;
        else if (outcome == DownloadOutcome::paused)
            written = OfflineStatus::paused;
        else if (outcome == DownloadOutcome::failed)
            written = OfflineStatus::failed;
        else if (outcome == DownloadOutcome::retryLater)
            written = OfflineStatus::queued;
        if (written) {
            auto ending = book.store->update(id, [status = *written](const OfflineItem& current) {
                return current.copyWith({.status = status});
            });
            co_await std::move(ending);
        }
        co_return outcome;
    }
    // Each call is counted, but only the first can end the run. On a task that does not hang, a
    // stop is merely counted and the scripted outcome still stands.
    void stop() override {
        ++stops;
        finish(DownloadOutcome::stopped);
    }
    // As this is a coroutine, the exception is kept in the returned task and surfaces where that
    // task is awaited, not at the call.
    QCoro::Task<bool> refreshSubtitle() override {
        const QHash<QString, bool> answers = m_book.refreshAnswers;
        const QString id = m_id;
        if (!answers.contains(id))
            throw std::runtime_error("no answer");
        co_return answers.value(id);
    }
    // The first call wins: a stop() after finish(completed) does not turn the result into
    // `stopped`. The result is stored before the completion is released, so a run that resumes
    // from complete() already reads the right value.
    void finish(DownloadOutcome outcome) {
        if (m_release->isCompleted())
            return;
        m_result = outcome;
        m_release->complete();
    }

    int stops = 0;

private:
    QueueTaskBook& m_book;
    QString m_id;
    std::shared_ptr<Completion> m_release = Completion::make();
    DownloadOutcome m_result = DownloadOutcome::stopped;
};

// Cancelling only sets a flag. The provider below checks it before it emits, so a cancelled stream
// stays silent even while its object is still alive.
class QueueFakeKindChanges final : public NetworkKindChanges {
public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

class QueueFakeNetworkKind final : public NetworkKindProvider {
public:
    NetworkKind kind = NetworkKind::wifi;
    int asked = 0;
    // The streams belong to whoever called changes(). A QPointer turns null when its stream is
    // destroyed, so the loops below can skip dead entries without being told.
    QList<QPointer<QueueFakeKindChanges>> streams;
    std::shared_ptr<Completion> gate;  // when set, answers (the kind when asked) wait for it

    QCoro::Task<NetworkKind> current() override {
        ++asked;
        // The kind is fixed before the wait: with `none` when asked and `wifi` set while the gate
        // is closed, this call still answers `none` and only the next one answers `wifi`. The gate
        // is copied as well, so a test may reset the member while a call waits on it.
        const NetworkKind answer = kind;
        if (const std::shared_ptr<Completion> waiting = gate)
            co_await *waiting;
        co_return answer;
    }
    std::unique_ptr<NetworkKindChanges> changes() override {
        auto stream = std::make_unique<QueueFakeKindChanges>();
        // The pointer is noted before ownership passes to the caller; from then on this list only
        // observes the stream.
        streams << stream.get();
        return stream;
    }
    // Reports a new kind to every listening stream.
    void change(NetworkKind next) {
        // Assigning `kind` directly, as some tests do, is a change nobody hears about: the queue
        // learns of it only when it next asks. Going through this method also notifies the
        // listeners.
        kind = next;
        for (const auto& stream : streams) {
            if (stream && !stream->cancelled)
                emit stream->changed(next);
        }
    }
    int listening() const {
        int count = 0;
        for (const auto& stream : streams)
            count += stream && !stream->cancelled ? 1 : 0;
        return count;
    }
};

// Local time on one fixed day, so a test can state the clock in the same terms as a window, whose
// bounds are minutes since midnight: 1380 is 23:00 and 360 is 06:00.
QDateTime queueAt(int hour, int minute, int second = 0, int ms = 0) {
    return QDateTime(QDate(2025, 1, 15), QTime(hour, minute, second, ms));
}

}  // namespace

// Gives each test a fresh database, store, network and hand-driven clock. The queue is not made in
// SetUp, because tests first put records, scripts or a network kind in place and then call
// makeQueue() themselves.
class DownloadQueueTest : public kxtest::StorageTest {
public:
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        book.store = store;
        network = std::make_shared<QueueFakeNetworkKind>();
        clock = std::make_shared<kxtest::HandQueueClock>();
    }
    void TearDown() override {
        // The queue goes first, since ending a run still writes to the store; the store and then
        // the database close once nobody uses them. A test may already have disposed the queue,
        // hence the check.
        if (queue && !queue->isDisposed())
            await(queue->dispose());
        queue.reset();
        book.latest.clear();
        store->dispose();
        db->close();
    }

    // Only builds the queue; start() is a separate step. A test that calls this again must dispose
    // the previous queue first, or the old one would keep working on the same records.
    void makeQueue(bool wifiOnly = true) {
        DownloadTaskFactory factory = [this](const QString& id) -> std::shared_ptr<QueueDownloadTask> {
            // The task is shared between the queue and the book, so a test can still steer it and
            // read its `stops` after the queue has let it go.
            auto task = std::make_shared<QueueFakeTask>(book, id);
            book.latest.insert(id, task);
            return task;
        };
        queue = DownloadQueue::create(store, factory, network, std::make_shared<OfflineItemRemover>(store), wifiOnly,
                                      clock);
    }

    // Writes straight to the store, past the queue. The order of these calls is the queue order,
    // and the folder in `dirPath` is only named here, not created.
    OfflineItem putRecord(const QString& episode, OfflineStatus status = OfflineStatus::queued) {
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s");
        item.dirPath = files.filePath(QStringLiteral("downloads/") + episode);
        item.status = status;
        await(store->put(item));
        return item;
    }
    // Uses the same source id as putRecord(); the two must stay equal or the lookups would miss
    // the records.
    static QString idOf(const QString& episode) { return OfflineItem::makeId(episode, QStringLiteral("s")); }
    // The record must exist, as the result is dereferenced unchecked.
    OfflineStatus statusOf(const QString& episode) { return await(store->get(idOf(episode)))->status; }
    // Valid only once a run of that record has started, because the factory fills `latest`; before
    // that the pointer is null.
    QueueFakeTask& task(const QString& episode) { return *book.latest.value(idOf(episode)); }
    // Until `count` runs have started and the queue has settled on its running record.
    bool startedRuns(int count) {
        // Both conditions are needed: a task notes its start from inside run(), and `started`
        // alone could still be counting a run that has already ended. Earlier runs count too, so
        // the second run of a test is startedRuns(2).
        return kxtest::runUntil([&] { return book.started.size() >= count && queue->runningId().has_value(); });
    }
    // True at once if nothing has run yet, so it tells something only after a run is known to have
    // started.
    bool idle() {
        return kxtest::runUntil([&] { return !queue->runningId(); });
    }
    // Must come before the run starts, since the task copies its script at that moment.
    void hang(std::initializer_list<QString> episodes) {
        for (const QString& episode : episodes)
            book.scripts[idOf(episode)].hang = true;
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    QueueTaskBook book;
    std::shared_ptr<QueueFakeNetworkKind> network;
    std::shared_ptr<kxtest::HandQueueClock> clock;
    std::shared_ptr<DownloadQueue> queue;
    QTemporaryDir files;
};

// The clock time at which `a` gives up is the base of this test: its retry time lies 30 s after
// it, and the later steps place the clock at +30 s and then at +20 s.
TEST_F(DownloadQueueTest, RunsOneAtATimeInQueueOrderAndRetriesAfterTheRetryTimer) {
    putRecord(QStringLiteral("a"));
    putRecord(QStringLiteral("b"));
    putRecord(QStringLiteral("c"));
    hang({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));
    EXPECT_EQ(queue->runningId(), idOf(QStringLiteral("a")));

    // The first asks to try later: the second runs while the first waits its 30 s.
    task(QStringLiteral("a")).finish(DownloadOutcome::retryLater);
    ASSERT_TRUE(kxtest::runUntil([&] { return book.started.size() == 2; }));
    EXPECT_EQ(book.started.last(), idOf(QStringLiteral("b")));
    task(QStringLiteral("b")).finish(DownloadOutcome::completed);
    ASSERT_TRUE(kxtest::runUntil([&] { return book.started.size() == 3; }));
    EXPECT_EQ(book.started.last(), idOf(QStringLiteral("c")));
    task(QStringLiteral("c")).finish(DownloadOutcome::completed);

    // Only the waiting one is left: the retry timer is armed, nothing runs.
    ASSERT_TRUE(kxtest::runUntil([&] { return !clock->live().isEmpty(); }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(clock->live().size(), 1);
    EXPECT_EQ(clock->live().first()->delay, DownloadQueue::retryDelay);
    EXPECT_EQ(book.mostRunning, 1);

    // At exactly the retry time the record is still not picked ("before" is strict).
    clock->time = clock->time.addSecs(30);
    // A hold followed by a release forces a pass without touching the retry timer, so the retry
    // time alone decides whether `a` is picked.
    await(queue->hold());
    await(queue->release());
    kxtest::runFor(20);
    EXPECT_EQ(book.started.size(), 3);

    // The timer releases every retry time, not only the due ones.
    clock->time = clock->time.addSecs(-10);
    ASSERT_TRUE(clock->fire(DownloadQueue::retryDelay));
    ASSERT_TRUE(startedRuns(4));
    EXPECT_EQ(book.started.last(), idOf(QStringLiteral("a")));
    EXPECT_EQ(book.started, QStringList({idOf(QStringLiteral("a")), idOf(QStringLiteral("b")),
                                         idOf(QStringLiteral("c")), idOf(QStringLiteral("a"))}));
}

// The queue is never started here, so the passes come from enqueue() and resume() alone and
// `asked` counts them exactly.
TEST_F(DownloadQueueTest, APumpDuringAPassOnlyMakesThatPassRunAgain) {
    network->kind = NetworkKind::none;
    network->gate = Completion::make();
    makeQueue();
    OfflineItem a = putRecord(QStringLiteral("a"));
    hang({QStringLiteral("a")});
    // Kept without awaiting: the call cannot finish while the gate is closed, and awaiting it here
    // would block the test.
    auto first = queue->enqueue(a);
    ASSERT_TRUE(kxtest::runUntil([&] { return network->asked == 1; }));

    // A second pump while the first pass waits: no second pass alongside it.
    await(queue->resume(idOf(QStringLiteral("a"))));
    EXPECT_EQ(network->asked, 1);

    // The first pass ends without a link; the pass it owes sees the new link and starts.
    network->kind = NetworkKind::wifi;
    // Complete first, then reset: the other way round the test would lose its only handle to the
    // gate and the first pass would wait forever.
    network->gate->complete();
    network->gate.reset();
    await(std::move(first));
    ASSERT_TRUE(kxtest::runUntil([&] { return book.started.size() == 1; }));
    EXPECT_EQ(network->asked, 2);
    EXPECT_EQ(book.started.first(), idOf(QStringLiteral("a")));
}

// The network is Wi-Fi, so the answer the pass waits for allows a start. Only a look at the hold
// after that answer can prevent the run.
TEST_F(DownloadQueueTest, AHoldThatComesWhileAPassWaitsStartsNothing) {
    network->gate = Completion::make();
    makeQueue();
    OfflineItem a = putRecord(QStringLiteral("a"));
    hang({QStringLiteral("a")});
    auto enqueueing = queue->enqueue(a);
    ASSERT_TRUE(kxtest::runUntil([&] { return network->asked == 1; }));
    await(queue->hold());
    network->gate->complete();
    await(std::move(enqueueing));
    // Gives a wrongly started run time to show up before its absence is checked.
    kxtest::runFor(20);
    EXPECT_TRUE(book.started.isEmpty());
    EXPECT_FALSE(queue->runningId());

    network->gate.reset();
    await(queue->release());
    ASSERT_TRUE(startedRuns(1));
}

TEST_F(DownloadQueueTest, PrioritizeStopsTheOtherRunAndRunsThePausedRecordNext) {
    putRecord(QStringLiteral("a"));
    putRecord(QStringLiteral("b"), OfflineStatus::paused);
    putRecord(QStringLiteral("done"), OfflineStatus::completed);
    hang({QStringLiteral("a"), QStringLiteral("b")});
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));

    // Returns once the other run has stopped: `a` is already back to `queued`, not `paused`, so it
    // gets its turn again after `b`.
    await(queue->prioritize(idOf(QStringLiteral("b"))));
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
    EXPECT_EQ(await(store->ids()).first(), idOf(QStringLiteral("b")));
    ASSERT_TRUE(startedRuns(2));
    EXPECT_EQ(queue->runningId(), idOf(QStringLiteral("b")));

    // The running one and a finished one: nothing at all.
    const QStringList order = await(store->ids());
    await(queue->prioritize(idOf(QStringLiteral("b"))));
    await(queue->prioritize(idOf(QStringLiteral("done"))));
    await(queue->prioritize(idOf(QStringLiteral("missing"))));
    EXPECT_EQ(await(store->ids()), order);
    EXPECT_EQ(task(QStringLiteral("b")).stops, 0);
    EXPECT_EQ(queue->runningId(), idOf(QStringLiteral("b")));
    EXPECT_EQ(statusOf(QStringLiteral("done")), OfflineStatus::completed);
}

// Each case stops a running `a` in another way. The fake writes no status when stopped, so the
// status found afterwards is the queue's own choice.
TEST_F(DownloadQueueTest, TheLastStopAskedForDecidesTheStatus) {
    struct Case {
        const char* name;
        std::function<void(DownloadQueueTest&)> stops;
        OfflineStatus expected;
    };
    const QList<Case> cases{
        {"network stop, then pause",
         [](DownloadQueueTest& t) {
             // The change asks for a stop that would requeue the record. The pause arrives while
             // that stop is under way and overrides it.
             t.network->change(NetworkKind::cellular);
             await(t.queue->pause(idOf(QStringLiteral("a"))));
         },
         OfflineStatus::paused},
        {"pause, then hold",
         [](DownloadQueueTest& t) {
             // Both calls are made before either is awaited. Each runs eagerly up to its first
             // suspension, so the pause is asked for first and the hold second, while the run is
             // still ending.
             auto pausing = t.queue->pause(idOf(QStringLiteral("a")));
             auto holding = t.queue->hold();
             await(std::move(pausing));
             await(std::move(holding));
         },
         OfflineStatus::queued},
        {"stopped with nobody asking",
         [](DownloadQueueTest& t) {
             // Ends the run from the task's side, without stop(), so the queue has no request on
             // record. It then falls back to `paused`, which does not start again by itself.
             t.task(QStringLiteral("a")).finish(DownloadOutcome::stopped);
             // A failed assertion here only leaves the lambda; the loop repeats the same check
             // after the call and ends the test there.
             ASSERT_TRUE(t.idle());
         },
         OfflineStatus::paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. The old queue is disposed before its record is removed and
        // replaced, so that it cannot react to the changes for the next case.
        if (queue)
            await(queue->dispose());
        await(store->remove(idOf(QStringLiteral("a"))));
        network->kind = NetworkKind::wifi;
        putRecord(QStringLiteral("a"));
        hang({QStringLiteral("a")});
        makeQueue();
        await(queue->start());
        ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId().has_value(); }));
        // Waits for the task's own `downloading` write to land, so that the status read at the end
        // is one written after it.
        ASSERT_TRUE(kxtest::runUntil([&] { return statusOf(QStringLiteral("a")) == OfflineStatus::downloading; }));
        c.stops(*this);
        ASSERT_TRUE(idle());
        EXPECT_EQ(statusOf(QStringLiteral("a")), c.expected);
    }
}

// With Wi-Fi-only off, cellular is fine until a window is set; from then on the window demands
// Wi-Fi, even at a time that lies inside it. 660 to 780 is 11:00 to 13:00, and 1380 to 360 runs
// over midnight from 23:00 to 06:00. The clock keeps its starting time in both cases.
TEST_F(DownloadQueueTest, ASetWindowAllowsOnlyWifiAndStopsACellularRun) {
    struct Case {
        const char* name;
        DownloadWindow window;
        QueueWait wait;
    };
    const QList<Case> cases{
        {"now inside the window", DownloadWindow{660, 780}, QueueWait::waitingWifi},
        {"now outside the window", DownloadWindow{1380, 360}, QueueWait::waitingWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (queue)
            await(queue->dispose());
        await(store->remove(idOf(QStringLiteral("a"))));
        putRecord(QStringLiteral("a"));
        hang({QStringLiteral("a")});
        network->kind = NetworkKind::cellular;
        makeQueue(false);
        await(queue->start());
        ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId().has_value(); }));
        EXPECT_EQ(queue->wait(), QueueWait::none);

        // Unlike a network change or setWifiOnly(), this call returns only after the stopped run
        // has ended, so the next two checks need no waiting.
        await(queue->setWindow(c.window));
        EXPECT_FALSE(queue->runningId());
        EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
        // The wait is worked out by a later pass, not by the stop itself, so it may take a moment
        // to appear.
        EXPECT_TRUE(kxtest::runUntil([&] { return queue->wait() == c.wait; })) << queueWaitName(queue->wait()).toStdString();
    }
}

TEST_F(DownloadQueueTest, WindowTimerFollowsTheWindowWithinItsBounds) {
    makeQueue();
    await(queue->start());
    EXPECT_TRUE(clock->live().isEmpty());

    struct Case {
        const char* name;
        QDateTime now;
        DownloadWindow window;
        std::chrono::milliseconds delay;
    };
    using std::chrono::milliseconds;
    // The delay is the time to the next boundary, kept between 1 s and 15 min. At 22:59:59.500 the
    // 500 ms left are raised to 1000; at 22:50 the 600,000 ms stand as they are; at 12:00 the 11
    // hours are cut to 900,000; at 05:58 the boundary is the end at 06:00, 120,000 ms away.
    const QList<Case> cases{
        {"boundary in half a second", queueAt(22, 59, 59, 500), DownloadWindow{1380, 360}, milliseconds(1000)},
        {"boundary in ten minutes", queueAt(22, 50), DownloadWindow{1380, 360}, milliseconds(600'000)},
        {"boundary in hours", queueAt(12, 0), DownloadWindow{1380, 360}, milliseconds(900'000)},
        {"inside, the end in two minutes", queueAt(5, 58), DownloadWindow{1380, 360}, milliseconds(120'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock->time = c.now;
        await(queue->setWindow(c.window));
        // One live timer after each call: setting a window replaces the old timer and does not add
        // another.
        ASSERT_EQ(clock->live().size(), 1);
        EXPECT_EQ(clock->live().first()->delay, c.delay);
    }

    await(queue->setWindow(std::nullopt));
    EXPECT_TRUE(clock->live().isEmpty());
    await(queue->setWindow(DownloadWindow{60, 60}));  // not valid: no window
    EXPECT_FALSE(queue->window());
    EXPECT_TRUE(clock->live().isEmpty());
}

TEST_F(DownloadQueueTest, AWindowTickOutsideTheWindowStopsTheRunAndRearms) {
    putRecord(QStringLiteral("a"));
    hang({QStringLiteral("a")});
    // 23:30 lies inside 23:00 to 06:00, so setting the window leaves the run alone. The end is 6.5
    // hours away, hence a timer at the cap.
    clock->time = queueAt(23, 30);
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));
    await(queue->setWindow(DownloadWindow{1380, 360}));
    EXPECT_EQ(queue->runningId(), idOf(QStringLiteral("a")));

    // Exactly the end of the window on the next morning. The end minute no longer belongs to it,
    // so minute 360 counts as outside.
    clock->time = queueAt(6, 0).addDays(1);
    ASSERT_TRUE(clock->fire(DownloadQueue::windowTimerCap));
    ASSERT_TRUE(idle());
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->wait() == QueueWait::waitingWindow; }));
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
    EXPECT_EQ(task(QStringLiteral("a")).stops, 1);
    ASSERT_EQ(clock->live().size(), 1);  // armed again at the tick
    // The next boundary is 23:00, 17 hours ahead, so the new delay is the cap again.
    EXPECT_EQ(clock->live().first()->delay, DownloadQueue::windowTimerCap);
}

TEST_F(DownloadQueueTest, EnqueueLeavesACompletedRecordAloneAndRequeuesAFailedOne) {
    OfflineItem done = putRecord(QStringLiteral("done"), OfflineStatus::completed);
    OfflineItem failed = putRecord(QStringLiteral("failed"), OfflineStatus::failed);
    // Gives the record error fields to lose; without them the checks that enqueue() clears both
    // would pass for nothing.
    await(store->update(failed.id(), [](const OfflineItem& current) {
        return current.copyWith({.errorCode = QStringLiteral("HTTP"), .errorMessage = QStringLiteral("x")});
    }));
    // Without a link the requeued record cannot start, so its status stays `queued` long enough to
    // be read.
    network->kind = NetworkKind::none;
    makeQueue();
    // Lets pending work settle before the listener is attached, so that `writes` counts only what
    // enqueue() causes.
    kxtest::runFor(10);
    int writes = 0;
    OfflineChangeSubscription listening = store->listen([&](const OfflineItem&) { ++writes; });

    await(queue->enqueue(done));
    kxtest::runFor(10);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(network->asked, 0);  // no pump pass

    await(queue->enqueue(failed));
    const OfflineItem requeued = *await(store->get(failed.id()));
    EXPECT_EQ(requeued.status, OfflineStatus::queued);
    EXPECT_FALSE(requeued.errorCode);
    EXPECT_FALSE(requeued.errorMessage);
    EXPECT_EQ(network->asked, 1);
    EXPECT_EQ(queue->wait(), QueueWait::noNetwork);
}

// The fake throws without writing a final status, so the `failed` state, the code and the message
// below all come from the queue. `b` hangs so that the test ends with it still running.
TEST_F(DownloadQueueTest, ATaskThatThrowsFailsItsRecordAndTheNextRuns) {
    putRecord(QStringLiteral("a"));
    putRecord(QStringLiteral("b"));
    book.scripts[idOf(QStringLiteral("a"))].throws = true;
    hang({QStringLiteral("b")});
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(kxtest::runUntil([&] { return book.started.size() == 2; }));
    const OfflineItem a = *await(store->get(idOf(QStringLiteral("a"))));
    EXPECT_EQ(a.status, OfflineStatus::failed);
    EXPECT_EQ(a.errorCode, QStringLiteral("INTERNAL"));
    EXPECT_EQ(a.errorMessage, QStringLiteral("Có lỗi khi tải."));
    EXPECT_EQ(book.started.last(), idOf(QStringLiteral("b")));
}

TEST_F(DownloadQueueTest, StartHoldReleaseAndDispose) {
    // Two records left as downloading with no run behind them, as after a process that ended
    // midway. start() must put both back to `queued`, although only one could run at a time.
    putRecord(QStringLiteral("a"), OfflineStatus::downloading);
    putRecord(QStringLiteral("b"), OfflineStatus::downloading);
    hang({QStringLiteral("a"), QStringLiteral("b")});
    network->kind = NetworkKind::none;
    makeQueue();
    // The spies are attached before start(), as the first wait change already happens there.
    QSignalSpy waits(queue.get(), &DownloadQueue::waitChanged);
    QSignalSpy closed(queue.get(), &DownloadQueue::waitChangesClosed);
    await(queue->start());
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
    EXPECT_EQ(statusOf(QStringLiteral("b")), OfflineStatus::queued);
    EXPECT_EQ(queue->wait(), QueueWait::noNetwork);
    EXPECT_EQ(network->listening(), 1);

    // Holding while idle keeps the wait; the same wait again emits nothing.
    await(queue->hold());
    EXPECT_EQ(queue->wait(), QueueWait::noNetwork);
    network->kind = NetworkKind::wifi;  // not reported: only the release's pump sees it
    // An unknown id changes no record but still asks for a pass, which the hold must keep from
    // starting anything even though Wi-Fi is now there.
    await(queue->resume(QStringLiteral("nothing")));
    EXPECT_TRUE(book.started.isEmpty());
    await(queue->release());
    ASSERT_TRUE(startedRuns(1));
    EXPECT_EQ(waits.size(), 2);  // noNetwork, then none

    // 00:00 to 23:59 allows the current run to go on; it is set only to arm a timer, so that
    // dispose() has one to cancel.
    await(queue->setWindow(DownloadWindow{0, 1439}));
    ASSERT_EQ(clock->live().size(), 1);
    await(queue->dispose());
    EXPECT_FALSE(queue->runningId());
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
    EXPECT_TRUE(clock->live().isEmpty());
    EXPECT_EQ(network->listening(), 0);
    EXPECT_EQ(closed.size(), 1);
    // Neither a reported link nor a release may wake a disposed queue; the count of runs stays at
    // one.
    network->change(NetworkKind::ethernet);
    await(queue->release());
    kxtest::runFor(10);
    EXPECT_EQ(book.started.size(), 1);
}

// There is no record at all, so the wait describes what the network allows and not whether
// anything is in line. The two unknown ids serve only to force more passes with the same result.
TEST_F(DownloadQueueTest, TheSameWaitTwiceIsOneChange) {
    network->kind = NetworkKind::cellular;
    makeQueue();
    QSignalSpy waits(queue.get(), &DownloadQueue::waitChanged);
    await(queue->start());
    await(queue->resume(QStringLiteral("x")));
    await(queue->resume(QStringLiteral("y")));
    ASSERT_EQ(waits.size(), 1);
    EXPECT_EQ(waits.first().first().value<QueueWait>(), QueueWait::waitingWifi);
}

TEST_F(DownloadQueueTest, ANetworkChangeToAForbiddenKindStopsWithoutWaitingAndAnAllowedOneReleasesRetries) {
    putRecord(QStringLiteral("a"));
    hang({QStringLiteral("a")});
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));
    network->change(NetworkKind::cellular);
    // No event loop runs between the change and this check, so the stop has to be asked for while
    // the signal is being delivered.
    EXPECT_EQ(task(QStringLiteral("a")).stops, 1);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->wait() == QueueWait::waitingWifi; }));
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);

    network->change(NetworkKind::wifi);
    ASSERT_TRUE(startedRuns(2));

    // Turning Wi-Fi-only on while on cellular stops the run without waiting for it.
    await(queue->setWifiOnly(false));
    // Not reported, so the run goes on over cellular until setWifiOnly(true) asks for the current
    // kind itself.
    network->kind = NetworkKind::cellular;
    await(queue->setWifiOnly(true));
    // This is the task of the second run, as the book keeps only the newest; the stop of the first
    // run is not included.
    EXPECT_EQ(task(QStringLiteral("a")).stops, 1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::queued);
}

TEST_F(DownloadQueueTest, CancelStopsTheRunAndDeletesTheRecord) {
    putRecord(QStringLiteral("a"));
    putRecord(QStringLiteral("b"));
    hang({QStringLiteral("a"), QStringLiteral("b")});
    makeQueue();
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));
    // Returns with the record already gone. The queue then goes on to `b` by itself, without
    // another call.
    await(queue->cancel(idOf(QStringLiteral("a"))));
    EXPECT_FALSE(await(store->get(idOf(QStringLiteral("a")))));
    ASSERT_TRUE(startedRuns(2));
    EXPECT_EQ(queue->runningId(), idOf(QStringLiteral("b")));
}

TEST_F(DownloadQueueTest, RefreshSubtitlesCountsTheChangedOnes) {
    makeQueue();
    book.refreshAnswers.insert(QStringLiteral("x"), true);
    book.refreshAnswers.insert(QStringLiteral("y"), false);
    book.refreshAnswers.insert(QStringLiteral("z"), true);
    // `fails` has no scripted answer, so its refresh throws. It counts as unchanged and does not
    // end the round: `z`, which comes after it, is still counted, giving 2.
    EXPECT_EQ(await(queue->refreshSubtitles({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("fails"),
                                             QStringLiteral("z")})),
              2);
}

// ---- the network-kind source ----

namespace {

using QueueCT = ConnectionType;

// Answers a direct check from `types`, while the tests emit the change signal themselves. The two
// are independent, so a test of one need not set up the other.
class QueueFakeMonitor final : public ConnectivityMonitor {
public:
    QList<QueueCT> types{QueueCT::none};
    QCoro::Task<QList<QueueCT>> checkConnectivity() override { co_return types; }
    // isSignalConnected() is protected in QObject, so the question has to be asked from inside a
    // subclass.
    bool listened() const { return isSignalConnected(QMetaMethod::fromSignal(&ConnectivityMonitor::connectivityChanged)); }
};

}  // namespace

TEST(NetworkKindTest, FromResultsPrefersWiredThenWifiThenMobile) {
    struct Case {
        QList<QueueCT> types;
        NetworkKind kind;
    };
    // The position in the list does not matter, only which types occur. A VPN counts as `other`
    // only when no wired, Wi-Fi or mobile link stands beside it, and `none` is ignored if
    // something else is listed, as Bluetooth is here.
    const QList<Case> cases{
        {{QueueCT::wifi, QueueCT::ethernet, QueueCT::mobile}, NetworkKind::ethernet},
        {{QueueCT::mobile, QueueCT::wifi}, NetworkKind::wifi},
        {{QueueCT::vpn, QueueCT::mobile}, NetworkKind::cellular},
        {{QueueCT::vpn}, NetworkKind::other},
        {{QueueCT::none, QueueCT::bluetooth}, NetworkKind::other},
        {{QueueCT::none}, NetworkKind::none},
        {{}, NetworkKind::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectivityNetworkKind::fromResults(c.types), c.kind) << c.types.size();
}

TEST(NetworkKindTest, NoLinkAsksDnsNameByName) {
    QStringList asked;
    QHash<QString, bool> answers;
    // The host is taken by value, so the coroutine owns it for as long as it runs. The captured
    // locals are declared before `kinds`, which uses this lookup, and so outlive it.
    HostLookup lookup = [&](QString host, std::chrono::milliseconds timeout) -> QCoro::Task<bool> {
        asked << host;
        EXPECT_EQ(timeout, std::chrono::milliseconds(3000));
        co_return answers.value(host);
    };
    auto monitor = std::make_shared<QueueFakeMonitor>();
    ConnectivityNetworkKind kinds(monitor, dnsReachability([] { return QStringList{"svc.test", "resolver.test"}; },
                                                           lookup));

    // The monitor reports no link. The first name fails and the second answers, so both are asked
    // in order, and the result is `ethernet` although no type says so.
    answers = {{"svc.test", false}, {"resolver.test", true}};
    EXPECT_EQ(await(kinds.current()), NetworkKind::ethernet);
    EXPECT_EQ(asked, QStringList({"svc.test", "resolver.test"}));

    // With the map empty each lookup answers false, so nothing contradicts the monitor. An empty
    // type list is treated like a list holding `none`.
    answers.clear();
    monitor->types = {};
    EXPECT_EQ(await(kinds.current()), NetworkKind::none);

    asked.clear();
    // A reported link is believed at once; the DNS names are not asked.
    monitor->types = {QueueCT::wifi};
    EXPECT_EQ(await(kinds.current()), NetworkKind::wifi);
    EXPECT_TRUE(asked.isEmpty());
}

TEST(NetworkKindTest, ChangesDropRepeatedListsAndKinds) {
    auto monitor = std::make_shared<QueueFakeMonitor>();
    // Counts how often the DNS test is run: a repeated `none` must not cost a second one.
    int dnsTests = 0;
    ConnectivityNetworkKind kinds(monitor, [&dnsTests]() -> QCoro::Task<bool> {
        ++dnsTests;
        co_return false;
    });
    std::unique_ptr<NetworkKindChanges> changes = kinds.changes();
    QList<NetworkKind> seen;
    QObject::connect(changes.get(), &NetworkKindChanges::changed, [&seen](NetworkKind kind) { seen << kind; });
    // Reports 2 and 5 repeat the previous list and are dropped outright. Report 3 is a new list
    // but gives Wi-Fi again, so nothing is emitted. That leaves Wi-Fi, none after one failed DNS
    // test, and ethernet: three changes from six reports.
    const QList<QList<QueueCT>> reports{{QueueCT::wifi},
                                        {QueueCT::wifi},
                                        {QueueCT::wifi, QueueCT::vpn},  // still Wi-Fi
                                        {QueueCT::none},
                                        {QueueCT::none},
                                        {QueueCT::ethernet}};
    // All six go out in a row. The fourth needs an awaited DNS test, yet its `none` must still be
    // delivered before the ethernet that follows it.
    for (const auto& report : reports)
        emit monitor->connectivityChanged(report);
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 3; }));
    // Leaves time for a surplus fourth change to arrive, which the wait above would not notice.
    kxtest::runFor(10);
    EXPECT_EQ(seen, QList<NetworkKind>({NetworkKind::wifi, NetworkKind::none, NetworkKind::ethernet}));
    EXPECT_EQ(dnsTests, 1);
    changes->cancel();
    EXPECT_FALSE(monitor->listened());
}

// Uses the system's resolver. The `.invalid` ending is reserved and has no addresses, so the
// second name is expected to fail on any machine.
TEST(NetworkKindTest, RealLookupsAnswerForLocalhostOnly) {
    EXPECT_TRUE(await(lookupHostAnswers(QStringLiteral("localhost"), std::chrono::milliseconds(3000))));
    EXPECT_FALSE(await(lookupHostAnswers(QStringLiteral("x.invalid"), std::chrono::milliseconds(3000))));
}

// Two queues over one store, as two processes of one profile: only the one that holds the
// store's lock runs or takes back a record; the other runs it once the lock comes free.
TEST_F(DownloadQueueTest, OnlyTheQueueHoldingTheStoreLockRunsDownloads) {
    const QString lockPath = files.filePath(QStringLiteral("downloads.lock"));
    putRecord(QStringLiteral("a"));
    hang({QStringLiteral("a")});
    makeQueue();
    // The lock path is given before start(), because start() already decides whether leftover
    // records may be taken back.
    queue->guardWith(lockPath);
    await(queue->start());
    ASSERT_TRUE(startedRuns(1));
    ASSERT_TRUE(kxtest::runUntil([&] { return statusOf(QStringLiteral("a")) == OfflineStatus::downloading; }));
    EXPECT_TRUE(queue->ownsStore());

    // A book of its own keeps the second queue's runs apart from the first's. Store, network and
    // clock are shared, so both queues see the same records and the same time.
    QueueTaskBook secondBook;
    secondBook.store = store;
    DownloadTaskFactory secondFactory = [&secondBook](const QString& id) -> std::shared_ptr<QueueDownloadTask> {
        auto task = std::make_shared<QueueFakeTask>(secondBook, id);
        secondBook.latest.insert(id, task);
        return task;
    };
    std::shared_ptr<DownloadQueue> second = DownloadQueue::create(
        store, secondFactory, network, std::make_shared<OfflineItemRemover>(store), true, clock);
    second->guardWith(lockPath);
    await(second->start());
    // Resume and prioritize are tried as well, since each of them can lead to a run on a queue
    // that owns the store.
    await(second->resume(idOf(QStringLiteral("a"))));
    await(second->prioritize(idOf(QStringLiteral("a"))));
    kxtest::runFor(50);
    // The other run's record is not taken for a leftover, and nothing runs beside it.
    EXPECT_FALSE(second->ownsStore());
    EXPECT_TRUE(secondBook.started.isEmpty());
    EXPECT_FALSE(second->runningId().has_value());
    // start() normally turns a `downloading` record into `queued`, so an unchanged status shows
    // that the second queue skipped that step.
    EXPECT_EQ(statusOf(QStringLiteral("a")), OfflineStatus::downloading);
    EXPECT_EQ(book.started.size(), 1);

    // The first ends (its lock goes with it) while its record stays "downloading", as when
    // a process dies: the second tries again by itself, takes the lock and the record back.
    task(QStringLiteral("a")).finish(DownloadOutcome::stopped);
    await(queue->dispose());
    // The first queue wrote a status of its own when its run ended, so the leftover state has to
    // be put back by hand.
    await(store->update(idOf(QStringLiteral("a")), [](const OfflineItem& current) {
        return current.copyWith({.status = OfflineStatus::downloading});
    }));
    // Set before the timer fires, or the new run would complete at once and could not be observed
    // as running.
    secondBook.scripts[idOf(QStringLiteral("a"))].hang = true;
    ASSERT_TRUE(clock->fire(DownloadQueue::lockRetryDelay)) << "the locked-out queue did not try again";
    ASSERT_TRUE(kxtest::runUntil([&] { return secondBook.started.size() == 1 && second->runningId().has_value(); }));
    EXPECT_TRUE(second->ownsStore());
    EXPECT_EQ(secondBook.started.first(), idOf(QStringLiteral("a")));
    secondBook.latest.value(idOf(QStringLiteral("a")))->finish(DownloadOutcome::completed);
    ASSERT_TRUE(kxtest::runUntil([&] { return !second->runningId(); }));
    // TearDown() knows only the fixture's queue. This one has to end here, while `secondBook`, to
    // which its tasks refer, still exists.
    await(second->dispose());
}

// At start a finished download whose video is gone from its folder says so and counts as
// nothing downloaded; one whose folder is gone (a drive not plugged in) stays finished.
TEST_F(DownloadQueueTest, AFinishedDownloadWhoseFileIsGoneSaysSoAtStart) {
    // The two flags are independent of the record: `gone` has its folder but no file, `unplugged`
    // has neither. Only the first may count as a lost download, as a missing folder may come back.
    const struct {
        const char* episode;
        bool folder;
        bool file;
        OfflineStatus status;
    } cases[] = {
        {"kept", true, true, OfflineStatus::completed},
        {"gone", true, false, OfflineStatus::failed},
        {"unplugged", false, false, OfflineStatus::completed},
    };
    for (const auto& c : cases) {
        OfflineItem item = putRecord(QString::fromLatin1(c.episode), OfflineStatus::completed);
        // putRecord() sets neither name nor sizes, so the record is filled in and put a second
        // time under the same id. The full 1000 bytes make it visible whether start() resets the
        // count.
        item.fileName = QStringLiteral("tap.mkv");
        item.sizeBytes = 1000;
        item.downloadedBytes = 1000;
        await(store->put(item));
        if (c.folder)
            QDir().mkpath(item.dirPath);
        // As many bytes as the record claims, so the kept download matches its file in size as
        // well as in name.
        if (c.file)
            kxtest::writeFile(*item.filePath(), QByteArray(1000, 'v'));
    }
    makeQueue();
    await(queue->start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.episode);
        const OfflineItem item = *await(store->get(idOf(QString::fromLatin1(c.episode))));
        EXPECT_EQ(item.status, c.status);
        if (c.status == OfflineStatus::failed) {
            EXPECT_EQ(item.errorCode, QStringLiteral("FILE_MISSING"));
            EXPECT_EQ(item.errorMessage, QStringLiteral("File đã tải không còn trên máy"));
            EXPECT_EQ(item.downloadedBytes, 0);
        } else {
            EXPECT_EQ(item.downloadedBytes, 1000);
        }
    }
    EXPECT_TRUE(book.started.isEmpty());  // a failed record waits for the user
}
