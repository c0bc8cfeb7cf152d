/*
 * Checks the provider container: values are built on first read, cached, and rebuilt when
 * something they watch changes. Most tests define providers whose bodies count their runs or log
 * events, read or listen through a container, change a source and then compare the counts and the
 * order. Providers only describe a value, while the state lives in the container, so two
 * containers share nothing. The later tests cover loads and streams, where results that arrive
 * late must not replace newer ones or reach a container that is gone. Subscriptions end when their
 * variable leaves its scope, and several tests use inner blocks for that.
 */
#include "platform/provider/provider.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <vector>

using namespace kx;

namespace {

// A value a test can change from outside, like a notifier-held setting.
class Counter : public Notifier<int> {
public:
    // Starts at 0, which the first expected values of the tests build on.
    int build(Ref&) override { return 0; }
    void set(int value) { setState(value); }
};

TEST(ProviderContainer, CreatesLazilyAndCachesUntilAChange) {
    int builds = 0;
    // The body counts its runs, so a test can tell a cached value from one built again.
    const Provider<int> answer("answer", [&](Ref&) {
        ++builds;
        return 42;
    });
    ProviderContainer container;
    EXPECT_EQ(builds, 0);
    // Asking whether the entry exists must not create it; the build count of 1 after two reads
    // would otherwise not show laziness.
    EXPECT_FALSE(container.exists(answer));
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(builds, 1);

    // Each container holds its own state.
    ProviderContainer other;
    EXPECT_EQ(other.read(answer), 42);
    EXPECT_EQ(builds, 2);
}

// Both providers use the counter, but only watch() records a dependency. After set(5), doubled
// gives 10, while snapshot keeps the 0 it read at its first build.
TEST(ProviderContainer, WatchRebuildsDependentsButReadDoesNot) {
    const NotifierProvider<Counter> counter("counter");
    int watcherBuilds = 0, readerBuilds = 0;
    const Provider<int> doubled("doubled", [&](Ref& ref) {
        ++watcherBuilds;
        return ref.watch(counter) * 2;
    });
    const Provider<int> snapshot("snapshot", [&](Ref& ref) {
        ++readerBuilds;
        return ref.read(counter);
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(doubled), 0);
    EXPECT_EQ(container.read(snapshot), 0);

    container.notifier(counter).set(5);
    EXPECT_EQ(container.read(doubled), 10);
    EXPECT_EQ(container.read(snapshot), 0);
    EXPECT_EQ(watcherBuilds, 2);
    EXPECT_EQ(readerBuilds, 1);
}

// With top at 0 the bottom is 1 + 0 = 1. Setting 1 gives the pair (2, 10) and 12, and setting 2
// gives (3, 20) and 23. A bottom rebuilt as soon as left had changed would have recorded (2, 0) on
// the way.
TEST(ProviderContainer, DiamondRebuildsItsBottomOncePerChange) {
    const NotifierProvider<Counter> top("top");
    const Provider<int> left("left", [&](Ref& ref) { return ref.watch(top) + 1; });
    const Provider<int> right("right", [&](Ref& ref) { return ref.watch(top) * 10; });
    std::vector<std::pair<int, int>> bottomBuilds;
    const Provider<int> bottom("bottom", [&](Ref& ref) {
        const int l = ref.watch(left);
        const int r = ref.watch(right);
        bottomBuilds.emplace_back(l, r);
        return l + r;
    });

    ProviderContainer container;
    std::vector<int> heard;
    // The result has to be kept in a variable, because its destruction ends the listening. The
    // value at the start is not delivered, so 1 is missing from what was heard.
    auto subscription = container.listen(bottom, [&](int value) { heard.push_back(value); });
    container.notifier(top).set(1);
    container.notifier(top).set(2);

    // Built once at first, then once per change, never with a half-updated pair.
    ASSERT_EQ(bottomBuilds.size(), 3u);
    EXPECT_EQ(bottomBuilds[1], std::make_pair(2, 10));
    EXPECT_EQ(bottomBuilds[2], std::make_pair(3, 20));
    EXPECT_EQ(heard, (std::vector<int>{12, 23}));
}

// isEven has to run again for 2 and 4, but its result is true each time, so the change stops
// there: label is not rebuilt and neither listener is called. With 5 the result turns false and
// both hear it once.
TEST(ProviderContainer, AnEqualRebuiltValueStopsTheWave) {
    const NotifierProvider<Counter> counter("counter");
    const Provider<bool> isEven("isEven", [&](Ref& ref) { return ref.watch(counter) % 2 == 0; });
    int labelBuilds = 0;
    const Provider<QString> label("label", [&](Ref& ref) {
        ++labelBuilds;
        return ref.watch(isEven) ? QStringLiteral("chẵn") : QStringLiteral("lẻ");
    });

    ProviderContainer container;
    int evenHeard = 0, labelHeard = 0;
    auto s1 = container.listen(isEven, [&](bool) { ++evenHeard; });
    auto s2 = container.listen(label, [&](const QString&) { ++labelHeard; });
    container.notifier(counter).set(2);  // still even
    container.notifier(counter).set(4);  // still even
    EXPECT_EQ(evenHeard, 0);
    EXPECT_EQ(labelHeard, 0);
    // The single build is the one made when the listener was added.
    EXPECT_EQ(labelBuilds, 1);

    container.notifier(counter).set(5);
    EXPECT_EQ(evenHeard, 1);
    EXPECT_EQ(labelHeard, 1);
    EXPECT_EQ(container.read(label), QStringLiteral("lẻ"));

    // A notifier set to its current state tells nobody.
    int counterHeard = 0;
    auto s3 = container.listen(counter, [&](int) { ++counterHeard; });
    container.notifier(counter).set(5);
    EXPECT_EQ(counterHeard, 0);
}

TEST(ProviderContainer, OverridesApplyInOrderAndReplaceBodies) {
    const auto kind = Provider<QString>::mustOverride(QStringLiteral("deviceKindProvider"));
    const NotifierProvider<Counter> counter("counter");
    const Provider<int> base("base", [](Ref&) { return 1; });

    ProviderContainer container({
        kind.overrideWithValue(QStringLiteral("phone")),
        kind.overrideWithValue(QStringLiteral("desktop")),  // the later one wins
        base.overrideWith([&](Ref& ref) { return 100 + ref.watch(counter); }),
    });
    EXPECT_EQ(container.read(kind), QStringLiteral("desktop"));
    // The counter starts at 0, so the replacement gives 100; the original body would give 1.
    EXPECT_EQ(container.read(base), 100);
    // A replacement body is a real body: it watches and is re-evaluated on change.
    container.notifier(counter).set(7);
    EXPECT_EQ(container.read(base), 107);
}

// The dependent provider has to fail with the same exception, naming the provider that lacks the
// override and not the one that was read.
TEST(ProviderContainer, AMissingOverrideFailsWithTheProvidersName) {
    const auto kind = Provider<int>::mustOverride(QStringLiteral("deviceKindProvider"));
    const Provider<int> dependent("dependent", [&](Ref& ref) { return ref.watch(kind) + 1; });
    ProviderContainer container;
    // Base pointers let one loop cover both. The body compares addresses to pick the typed
    // provider, because read() needs the value type.
    for (const ProviderBase* target : {static_cast<const ProviderBase*>(&kind),
                                       static_cast<const ProviderBase*>(&dependent)}) {
        try {
            if (target == &kind)
                container.read(kind);
            else
                container.read(dependent);
            FAIL() << "reading should fail";
        } catch (const ProviderNotOverridden& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("deviceKindProvider phải được ghi đè trong main"));
        }
    }
}

TEST(ProviderContainer, FamiliesHoldOneEntryPerKeyAndDropAutoDisposeEntries) {
    int builds = 0;
    QStringList disposed;
    // The key is part of the entry: "a" and "b" are built, watched and disposed separately, though
    // they share this body.
    const auto title = providerFamily<QString, QString>(
        QStringLiteral("title"),
        [&](Ref& ref, const QString& alias) {
            ++builds;
            // The alias is copied because this callback runs at disposal, long after the reference
            // passed to the body may have ended.
            ref.onDispose([&, alias] { disposed << alias; });
            return alias.toUpper();
        },
        ProviderLifetime::autoDispose);
    const auto kept = providerFamily<int, int>(QStringLiteral("kept"), [](Ref&, const int& key) { return key * 2; });

    ProviderContainer container;
    // The same key has to give the same provider object, so that separate calls with "a" find one
    // entry in the container.
    EXPECT_EQ(&title(QStringLiteral("a")), &title(QStringLiteral("a")));
    EXPECT_NE(&title(QStringLiteral("a")), &title(QStringLiteral("b")));

    {
        auto first = container.listen(title(QStringLiteral("a")), [](const QString&) {});
        auto second = container.listen(title(QStringLiteral("a")), [](const QString&) {});
        EXPECT_EQ(container.read(title(QStringLiteral("a"))), QStringLiteral("A"));
        EXPECT_EQ(builds, 1);
        // Both subscriptions hold the one entry. Releasing the first must not dispose it; the end
        // of the block releases the second, and then it goes.
        first.reset();
        EXPECT_TRUE(disposed.isEmpty()) << "one watcher is left";
    }
    EXPECT_EQ(disposed, QStringList{QStringLiteral("a")});
    EXPECT_FALSE(container.exists(title(QStringLiteral("a"))));

    // An entry watched by another provider lives while that one does.
    const Provider<QString> page(
        "page", [&](Ref& ref) { return ref.watch(title(QStringLiteral("b"))); }, ProviderLifetime::autoDispose);
    {
        // The listener holds page, and page holds title("b") by watching it. When the subscription
        // ends, both go in turn without the loop running.
        auto subscription = container.listen(page, [](const QString&) {});
        EXPECT_TRUE(container.exists(title(QStringLiteral("b"))));
    }
    EXPECT_FALSE(container.exists(page));
    EXPECT_FALSE(container.exists(title(QStringLiteral("b"))));
    EXPECT_TRUE(disposed.contains(QStringLiteral("b")));

    // A plain read keeps an auto-dispose entry only until the loop turns.
    container.read(title(QStringLiteral("c")));
    EXPECT_TRUE(container.exists(title(QStringLiteral("c"))));
    // The entry was still there right after the read, because nothing watched it and its disposal
    // was left to the event loop, which runs here.
    kxtest::runFor(20);
    EXPECT_FALSE(container.exists(title(QStringLiteral("c"))));

    // Keep-alive entries stay for the container's life.
    { auto subscription = container.listen(kept(3), [](int) {}); }
    kxtest::runFor(20);
    EXPECT_TRUE(container.exists(kept(3)));
    EXPECT_EQ(container.read(kept(3)), 6);
}

TEST(ProviderContainer, FamilyOverridesGetTheKey) {
    const auto label = providerFamily<QString, int>(
        QStringLiteral("label"), [](Ref&, const int& key) { return QString::number(key); });
    // The override is a function from the key to a body. The inner lambda copies the key, because
    // the body runs later than the call that receives it.
    ProviderContainer container({label.overrideWith([](const int& key) {
        return Provider<QString>::Body([key](Ref&) { return QStringLiteral("giả %1").arg(key); });
    })});
    EXPECT_EQ(container.read(label(4)), QStringLiteral("giả 4"));
}

// The change to 1 disposes build 0 before building again, and the listener hears the result
// afterwards. Invalidating builds again but gives an equal 1, so there is no second "heard 1". The
// last "dispose 1" comes from the container's end.
TEST(ProviderContainer, RebuildDisposesThePreviousBuildFirst) {
    const NotifierProvider<Counter> counter("counter");
    QStringList events;
    const Provider<int> tracked("tracked", [&](Ref& ref) {
        const int value = ref.watch(counter);
        events << QStringLiteral("build %1").arg(value);
        // Registered anew in every build with that build's value, so the log shows which build is
        // being cleaned up.
        ref.onDispose([&, value] { events << QStringLiteral("dispose %1").arg(value); });
        return value;
    });
    {
        ProviderContainer container;
        auto subscription =
            container.listen(tracked, [&](int value) { events << QStringLiteral("heard %1").arg(value); });
        container.notifier(counter).set(1);
        container.invalidate(tracked);
    }
    EXPECT_EQ(events, (QStringList{"build 0", "dispose 0", "build 1", "heard 1", "dispose 1", "build 1",
                                   "dispose 1"}));
}

// The pointer closes the circle: cycleA cannot name cycleB, which is defined after it. It is null
// until the test sets it, so cycleA must not be read before that.
const Provider<int>* cycleTarget = nullptr;
const Provider<int> cycleA("cycleA", [](Ref& ref) { return ref.watch(*cycleTarget); });
const Provider<int> cycleB("cycleB", [](Ref& ref) { return ref.watch(cycleA) + 1; });

// Reading cycleA watches cycleB, which watches cycleA while that is still being built. The
// container has to notice the return and throw instead of recursing on.
TEST(ProviderContainer, CyclesAreReportedInsteadOfOverflowing) {
    cycleTarget = &cycleB;
    ProviderContainer container;
    EXPECT_THROW(container.read(cycleA), ProviderCycle);
}

// ---------------------------------------------------------------- async

QCoro::Task<int> delayed(int value, int ms) {
    // The timer lives in the coroutine's frame, so it stays valid while the coroutine is suspended
    // on it.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return value;
}

TEST(FutureProvider, GoesFromLoadingToDataAndKeepsTheValueWhileRefreshing) {
    int calls = 0;
    const FutureProvider<int> remote("remote", [&](Ref&) -> QCoro::Task<int> {
        ++calls;
        // The product is worked out before the wait and passed by value, so the first load gives
        // 10 and the second 20.
        return delayed(calls * 10, 5);
    });
    ProviderContainer container;
    // The true passed to listen() delivers the current state at once, which is why the record
    // starts with "loading".
    std::vector<QString> seen;
    auto subscription = container.listen(
        remote,
        [&](const AsyncValue<int>& v) {
            seen.push_back(v.isLoading() ? (v.hasValue() ? QStringLiteral("refreshing %1").arg(v.value())
                                                         : QStringLiteral("loading"))
                                         : QStringLiteral("data %1").arg(v.value()));
        },
        true);
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(remote).hasValue(); }));
    EXPECT_EQ(container.read(remote).value(), 10);

    container.invalidate(remote);
    // Read before the loop can run, so the new load cannot have finished: the state is loading but
    // still carries the 10 from before.
    const AsyncValue<int> during = container.read(remote);
    EXPECT_TRUE(during.isRefreshing());
    EXPECT_EQ(during.value(), 10);
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(remote).isLoading(); }));
    EXPECT_EQ(container.read(remote).value(), 20);
    EXPECT_EQ(seen, (std::vector<QString>{"loading", "data 10", "refreshing 10", "data 20"}));
}

TEST(FutureProvider, ErrorsKeepTheirMessageAndOnlyTheLatestLoadCounts) {
    // The exception has two texts. The state has to show the one from userMessage(), and "failure"
    // from what() must not appear.
    struct Failure : std::runtime_error, UserFacingError {
        Failure() : std::runtime_error("failure") {}
        QString userMessage() const override { return QStringLiteral("Máy chủ đang bận, thử lại sau ít phút."); }
    };
    int calls = 0;
    const FutureProvider<int> flaky("flaky", [&](Ref&) -> QCoro::Task<int> {
        // Keeps this load's own number, because calls goes on counting while the load is
        // suspended.
        const int call = ++calls;
        if (call == 1)
            throw Failure();
        // The second load is slow and the third fast: the second must not win.
        co_return co_await delayed(call, call == 2 ? 60 : 5);
    });
    ProviderContainer container;
    auto subscription = container.listen(flaky, [](const AsyncValue<int>&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(flaky).isLoading(); }));
    EXPECT_TRUE(container.read(flaky).showsError());
    EXPECT_EQ(container.read(flaky).errorMessage(), QStringLiteral("Máy chủ đang bận, thử lại sau ít phút."));

    container.invalidate(flaky);
    // Invalidating twice starts loads 2 and 3 with the first still running. Load 3 takes 5 ms and
    // load 2 takes 60 ms, so the older one finishes last.
    container.invalidate(flaky);
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(flaky).isLoading(); }));
    EXPECT_EQ(container.read(flaky).value(), 3);
    // Waits past the 60 ms of the second load, so its late 2 has had its chance to replace the 3.
    kxtest::runFor(100);
    EXPECT_EQ(container.read(flaky).value(), 3);
}

TEST(FutureProvider, OverrideWithValueIsDataAtOnceAndWatchersRebuild) {
    // The real load takes a second, and the text would be "…" in the meantime, so an immediate "9"
    // can only come from the override.
    const FutureProvider<int> remote("remote", [](Ref&) { return delayed(1, 1000); });
    const Provider<QString> text("text", [&](Ref& ref) {
        const auto value = ref.watch(remote);
        return value.hasValue() ? QString::number(value.value()) : QStringLiteral("…");
    });
    ProviderContainer container({remote.overrideWithValue(9)});
    EXPECT_EQ(container.read(text), QStringLiteral("9"));
}

class Favourites : public AsyncNotifier<QStringList> {
public:
    QCoro::Task<QStringList> build(Ref&) override { co_return QStringList{QStringLiteral("a")}; }
    void add(const QString& alias) {
        // Works on a copy and publishes it as a new state. With no value loaded yet it starts from
        // an empty list, so an early add() would not fail.
        QStringList next = state().valueOr({});
        next << alias;
        setState(AsyncValue<QStringList>::data(next));
    }
};

TEST(AsyncNotifierProvider, MethodsSetNewStatesThatListenersHear) {
    const AsyncNotifierProvider<Favourites> favourites("favourites");
    ProviderContainer container;
    QStringList last;
    auto subscription = container.listen(favourites, [&](const AsyncValue<QStringList>& v) {
        if (v.hasValue())
            last = v.value();
    });
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(favourites).hasValue(); }));
    container.notifier(favourites).add(QStringLiteral("b"));
    // The listener has already run when add() returns, so no event loop is needed between the call
    // and this check.
    EXPECT_EQ(last, (QStringList{"a", "b"}));
    EXPECT_EQ(container.read(favourites).value(), (QStringList{"a", "b"}));
}

// Work that outlives its provider: it keeps the notifier alive and publishes nothing.
class SlowCounter : public AsyncNotifier<int> {
public:
    QCoro::Task<int> build(Ref&) override { co_return 1; }
    QCoro::Task<bool> bumpLater(int* finished) {
        // Holds shared ownership in the coroutine's frame. Without it the notifier could be
        // destroyed with its container during the wait, and the code after it would use a dead
        // object.
        auto self = keepAlive<SlowCounter>();
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(30);
        co_await timer;
        // Asked after the wait, because what matters is whether the provider still exists when the
        // work resumes.
        const bool live = isLive();
        setState(AsyncValue<int>::data(state().valueOr(0) + 1));
        // Written through the caller's pointer, so the int has to outlive the task. The test keeps
        // it outside the inner block for this reason.
        ++*finished;
        co_return live;
    }
};

TEST(AsyncNotifierProvider, NotifierOutlivingItsElementIsNotLiveAndPublishesNothing) {
    const AsyncNotifierProvider<SlowCounter> counter("counter");
    int finished = 0;
    // The optional lets the task start inside the block and be awaited after the container has
    // been destroyed.
    std::optional<QCoro::Task<bool>> pending;
    std::optional<QCoro::Task<bool>> livePending;
    {
        ProviderContainer container;
        ASSERT_TRUE(kxtest::runUntil([&] { return container.read(counter).hasValue(); }));
        EXPECT_TRUE(container.notifier(counter).isLive());
        livePending.emplace(container.notifier(counter).bumpLater(&finished));
        EXPECT_TRUE(kxtest::await(std::move(*livePending)));
        // The build gave 1 and the finished bump added 1, so a live notifier does publish its
        // change.
        EXPECT_EQ(container.read(counter).value(), 2);
        // Started but not awaited, so its 30 ms timer is still running when the block ends and
        // takes the container with it.
        pending.emplace(container.notifier(counter).bumpLater(&finished));
    }
    // The container and its element are gone; the notifier finishes on its own.
    EXPECT_FALSE(kxtest::await(std::move(*pending)));
    // Both runs reached their end, so the second was not cut short; its task returned false
    // because its provider was gone.
    EXPECT_EQ(finished, 2);
}

// ---------------------------------------------------------------- streams

QString describeStreamState(const AsyncValue<int>& v) {
    const QString value = v.hasValue() ? QString::number(v.value()) : QStringLiteral("-");
    if (v.isLoading())
        return v.hasValue() ? QStringLiteral("refreshing ") + value : QStringLiteral("loading");
    // An error still prints the last value, so an error after 2 reads "error 2".
    return (v.showsError() ? QStringLiteral("error ") : QStringLiteral("data ")) + value;
}

TEST(StreamProvider, FirstValueThenEachEventAndAnErrorKeepsTheLastValue) {
    const NotifierProvider<Counter> counter("counter");
    // Each build adds its own sink, so after a rebuild the front is the ended stream and the back
    // is the current one.
    std::vector<StreamSink<int>> sinks;
    int cancelled = 0;
    const StreamProvider<int> numbers("numbers", [&](Ref& ref, StreamSink<int> sink) {
        // The value is not used; watching gives the test a way to force a rebuild by setting the
        // counter.
        ref.watch(counter);
        sinks.push_back(sink);
        ref.onDispose([&] { ++cancelled; });
    });
    ProviderContainer container;
    std::vector<QString> seen;
    auto subscription = container.listen(
        numbers, [&](const AsyncValue<int>& v) { seen.push_back(describeStreamState(v)); }, true);
    ASSERT_EQ(sinks.size(), 1u);
    sinks.back().add(1);
    sinks.back().add(2);
    // The error changes the state but does not end the stream: the 2 stays readable, and the 3
    // added next is taken as normal data.
    sinks.back().addError(std::make_exception_ptr(std::runtime_error("dropped")));
    EXPECT_TRUE(container.read(numbers).showsError());
    EXPECT_EQ(container.read(numbers).value(), 2);
    sinks.back().add(3);

    // A rebuild ends the old stream; what its sink still gets is dropped.
    container.notifier(counter).set(1);
    EXPECT_EQ(cancelled, 1);
    ASSERT_EQ(sinks.size(), 2u);
    // The old sink may still be held by its source, so adding to it has to be harmless: the 99
    // shows up neither in the value nor in the record.
    EXPECT_FALSE(sinks.front().active());
    sinks.front().add(99);
    EXPECT_EQ(container.read(numbers).value(), 3);
    sinks.back().add(4);
    EXPECT_EQ(seen, (std::vector<QString>{"loading", "data 1", "data 2", "error 2", "data 3", "refreshing 3",
                                          "data 4"}));
}

TEST(StreamProvider, AValueGivenWhileBuildingIsTheFirstValueAndDisposalEndsTheStream) {
    int cancelled = 0;
    const StreamProvider<int> single(
        "single",
        [&](Ref& ref, StreamSink<int> sink) {
            // Added before the body returns, so the provider has its data from the start and never
            // shows a loading state.
            sink.add(5);
            ref.onDispose([&] { ++cancelled; });
        },
        ProviderLifetime::autoDispose);
    ProviderContainer container;
    {
        int heard = 0;
        auto subscription = container.listen(single, [&](const AsyncValue<int>&) { ++heard; });
        EXPECT_FALSE(container.read(single).isLoading());
        EXPECT_EQ(container.read(single).value(), 5);
        // The value was there before the listener was registered, and listen() was not asked to
        // deliver the current state, so nothing was heard.
        EXPECT_EQ(heard, 0);
    }
    // The end of the block released the last listener, and the auto-dispose entry ended its stream
    // at once.
    EXPECT_EQ(cancelled, 1);

    // The body never adds anything, so the 8 below can only come from the override.
    const StreamProvider<int> replaced("replaced", [](Ref&, StreamSink<int>) {});
    ProviderContainer overridden({replaced.overrideWithValue(8)});
    EXPECT_EQ(overridden.read(replaced).value(), 8);
}

}  // namespace
