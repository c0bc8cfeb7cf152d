#include "core/netquality/connectivity_network_info_source.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/platform_net_probe_provider.h"
#include "network_info_printer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QMetaMethod>
#include <QTimer>

#include <deque>
#include <stdexcept>

using namespace kx;

namespace {

using CT = ConnectionType;

QCoro::Task<> waitMs(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// A monitor the test drives: the list a check answers (or a failure), and events.
class FakeMonitor : public ConnectivityMonitor {
public:
    QList<CT> types{CT::wifi};
    bool failChecks = false;
    int checks = 0;

    QCoro::Task<QList<CT>> checkConnectivity() override {
        ++checks;
        const bool fail = failChecks;
        const QList<CT> answer = types;
        co_await waitMs(1);
        if (fail)
            throw ConnectivityCheckError(QStringLiteral("no answer"));
        co_return answer;
    }
    void change(const QList<CT>& next) {
        types = next;
        emit connectivityChanged(next);
    }
    bool hasListener() const {
        return isSignalConnected(QMetaMethod::fromSignal(&ConnectivityMonitor::connectivityChanged)) ||
               isSignalConnected(QMetaMethod::fromSignal(&ConnectivityMonitor::failed));
    }
};

class FakeProbeEvents : public PlatformNetChanges {
public:
    bool hasListener() const {
        return isSignalConnected(QMetaMethod::fromSignal(&PlatformNetChanges::changed)) ||
               isSignalConnected(QMetaMethod::fromSignal(&PlatformNetChanges::failed));
    }
};

// A probe the test drives: its reading (taken when asked), how long each read takes,
// failures, and change events when it has them.
class FakeProbe : public PlatformNetProbe {
public:
    std::optional<PlatformNetState> state = PlatformNetState{false, NetKind::wifi};
    bool failReads = false;
    bool hasEvents = true;
    std::deque<int> readDelaysMs;  // one per read in order; then no delay
    mutable int reads = 0;
    FakeProbeEvents events;

    QCoro::Task<std::optional<PlatformNetState>> read() const override {
        ++reads;
        const std::optional<PlatformNetState> answer = state;
        const bool fail = failReads;
        int delay = 0;
        if (!readDelays().empty()) {
            delay = readDelays().front();
            readDelays().pop_front();
        }
        co_await waitMs(delay);
        if (fail)
            throw std::runtime_error("probe failed");
        co_return answer;
    }
    PlatformNetChanges* changes() override { return hasEvents ? &events : nullptr; }

private:
    std::deque<int>& readDelays() const { return const_cast<FakeProbe*>(this)->readDelaysMs; }
};

class ConnectivityNetworkInfoSourceTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeMonitor> monitor = std::make_shared<FakeMonitor>();
    std::shared_ptr<FakeProbe> probe = std::make_shared<FakeProbe>();
    ConnectivityNetworkInfoSource source{monitor, probe};

    // A stream whose values are collected.
    std::unique_ptr<NetworkInfoChanges> listen(QList<NetworkInfo>& seen) {
        auto stream = source.changes();
        QObject::connect(stream.get(), &NetworkInfoChanges::changed,
                         [&seen](const NetworkInfo& info) { seen.append(info); });
        return stream;
    }
};

TEST_F(ConnectivityNetworkInfoSourceTest, CurrentCombinesTheCheckWithTheProbesReading) {
    const struct {
        const char* name;
        QList<CT> types;
        bool failCheck;
        std::optional<PlatformNetState> reading;
        bool failRead;
        NetworkInfo expected;
        int probeReads;
    } cases[] = {
        {"Wi-Fi, probe says metered", {CT::wifi}, false, PlatformNetState{true, NetKind::ethernet}, false,
         {NetKind::wifi, true}, 1},
        {"other named by the probe", {CT::other}, false, PlatformNetState{std::nullopt, NetKind::cellular}, false,
         {NetKind::cellular, true}, 1},
        {"failed check reads other", {CT::wifi}, true, PlatformNetState{std::nullopt, NetKind::ethernet}, false,
         {NetKind::ethernet, false}, 1},
        {"failed check, no reading", {CT::wifi}, true, std::nullopt, false, {NetKind::other, false}, 1},
        {"failed read is ignored", {CT::mobile}, false, PlatformNetState{false, std::nullopt}, true,
         {NetKind::cellular, true}, 1},
        {"empty reading is ignored", {CT::mobile}, false, std::nullopt, false, {NetKind::cellular, true}, 1},
        {"no network, probe not asked", {}, false, PlatformNetState{true, NetKind::wifi}, false, {NetKind::none, false}, 0},
        {"only none, probe not asked", {CT::none, CT::none}, false, PlatformNetState{true, NetKind::wifi}, false,
         {NetKind::none, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        monitor->types = c.types;
        monitor->failChecks = c.failCheck;
        probe->state = c.reading;
        probe->failReads = c.failRead;
        probe->reads = 0;
        EXPECT_EQ(kxtest::await(source.current()), c.expected);
        EXPECT_EQ(probe->reads, c.probeReads);
    }

    // Without a probe, only mobile data is metered.
    ConnectivityNetworkInfoSource monitorOnly(monitor, nullptr);
    monitor->failChecks = false;
    monitor->types = {CT::vpn, CT::mobile};
    EXPECT_EQ(kxtest::await(monitorOnly.current()), (NetworkInfo{NetKind::cellular, true}));
}

TEST_F(ConnectivityNetworkInfoSourceTest, ASlowProbeReadCannotBeOvertakenByALaterTrigger) {
    QList<NetworkInfo> seen;
    auto stream = listen(seen);
    probe->state = PlatformNetState{std::nullopt, std::nullopt};
    probe->readDelaysMs = {200, 10};

    monitor->change({CT::wifi});
    QTimer::singleShot(10, [&] { monitor->change({CT::mobile}); });
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (QList<NetworkInfo>{{NetKind::wifi, false}, {NetKind::cellular, true}}));
    kxtest::runFor(50);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(ConnectivityNetworkInfoSourceTest, AProbeEventReadsTheListAfreshAndOnlyRealChangesAreEmitted) {
    QList<NetworkInfo> seen;
    auto stream = listen(seen);
    monitor->change({CT::ethernet});
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(monitor->checks, 0);  // the event carried its list

    // Nothing changed: the probe's event evaluates again and emits nothing.
    emit probe->events.changed();
    ASSERT_TRUE(kxtest::runUntil([&] { return monitor->checks == 1 && probe->reads == 2; }));
    kxtest::runFor(30);
    EXPECT_EQ(seen.size(), 1);

    // The platform now marks the path metered; the monitor's list is read again.
    probe->state = PlatformNetState{true, NetKind::ethernet};
    monitor->types = {CT::wifi};
    emit probe->events.changed();
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.last(), (NetworkInfo{NetKind::wifi, true}));

    // A failed check on a probe event reads as other, not as no network.
    monitor->failChecks = true;
    probe->state = std::nullopt;
    emit probe->events.changed();
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.last(), (NetworkInfo{NetKind::other, false}));
}

TEST_F(ConnectivityNetworkInfoSourceTest, ErrorsOfEitherSourceLeaveTheStreamOpen) {
    QList<NetworkInfo> seen;
    auto stream = listen(seen);
    emit monitor->failed(std::make_exception_ptr(ConnectivityCheckError(QStringLiteral("bus gone"))));
    emit probe->events.failed(std::make_exception_ptr(std::runtime_error("host gone")));
    probe->failReads = true;
    monitor->change({CT::mobile});
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.last(), (NetworkInfo{NetKind::cellular, true}));
    EXPECT_TRUE(monitor->hasListener());
    EXPECT_TRUE(probe->events.hasListener());

    probe->failReads = false;
    probe->state = PlatformNetState{false, std::nullopt};
    emit probe->events.changed();
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.last(), (NetworkInfo{NetKind::cellular, false}));
}

TEST_F(ConnectivityNetworkInfoSourceTest, NoNetworkNeverAsksTheProbe) {
    QList<NetworkInfo> seen;
    auto stream = listen(seen);
    monitor->change({CT::none});
    monitor->types = {};
    emit probe->events.changed();
    ASSERT_TRUE(kxtest::runUntil([&] { return monitor->checks == 1; }));
    kxtest::runFor(30);
    EXPECT_EQ(seen, QList<NetworkInfo>{NetworkInfo::noConnection()});
    EXPECT_EQ(probe->reads, 0);
}

TEST_F(ConnectivityNetworkInfoSourceTest, EachStreamHasItsOwnEvaluationAndCancelEndsBothSubscriptions) {
    QList<NetworkInfo> first, second;
    auto a = listen(first);
    monitor->change({CT::wifi});
    ASSERT_TRUE(kxtest::runUntil([&] { return first.size() == 1; }));
    auto b = listen(second);
    monitor->change({CT::wifi});  // news to the second stream only
    ASSERT_TRUE(kxtest::runUntil([&] { return second.size() == 1; }));
    kxtest::runFor(30);
    EXPECT_EQ(first.size(), 1);

    // An evaluation in flight when both cancel emits nothing.
    probe->readDelaysMs = {50, 50};
    monitor->change({CT::ethernet});
    a->cancel();
    b.reset();
    EXPECT_FALSE(monitor->hasListener());
    EXPECT_FALSE(probe->events.hasListener());
    monitor->change({CT::mobile});
    emit probe->events.changed();
    kxtest::runFor(150);
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(second.size(), 1);
}

TEST_F(ConnectivityNetworkInfoSourceTest, AProbeWithoutEventsLeavesTheMonitorsEventsAlone) {
    probe->hasEvents = false;
    QList<NetworkInfo> seen;
    auto stream = listen(seen);
    probe->state = PlatformNetState{true, std::nullopt};
    monitor->change({CT::ethernet});
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.last(), (NetworkInfo{NetKind::ethernet, true}));
    monitor->change({CT::ethernet, CT::vpn});  // a new list, the same value
    kxtest::runFor(30);
    EXPECT_EQ(seen.size(), 1);
}

// ---------------------------------------------------------------- the providers

TEST(NetworkInfoProvider, GivesTheCurrentValueThenFollowsTheChanges) {
    auto monitor = std::make_shared<FakeMonitor>();
    auto probe = std::make_shared<FakeProbe>();
    monitor->types = {CT::wifi};
    ProviderContainer container({networkInfoSourceProvider.overrideWith([&](Ref& ref) -> std::shared_ptr<NetworkInfoSource> {
        return std::make_shared<ConnectivityNetworkInfoSource>(monitor, ref.watch(platformNetProbeProvider));
    })});
    QList<NetworkInfo> heard;
    auto subscription = container.listen(
        networkInfoProvider,
        [&](const AsyncValue<NetworkInfo>& value) {
            if (value.hasValue() && !value.isLoading())
                heard.append(value.value());
        },
        true);
    EXPECT_TRUE(container.read(networkInfoProvider).isLoading());
    ASSERT_TRUE(kxtest::runUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard.first(), (NetworkInfo{NetKind::wifi, false}));  // no probe by default
    EXPECT_EQ(probe->reads, 0);

    // The change stream is listened to once the first value is in.
    ASSERT_TRUE(kxtest::runUntil([&] { return monitor->hasListener(); }));
    monitor->change({CT::mobile});
    ASSERT_TRUE(kxtest::runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard.last(), (NetworkInfo{NetKind::cellular, true}));
    EXPECT_EQ(container.read(networkInfoProvider).value(), (NetworkInfo{NetKind::cellular, true}));
}

// The probe start-up binds, held where a test can swap it.
class ProbeHolder : public Notifier<std::shared_ptr<PlatformNetProbe>> {
public:
    std::shared_ptr<PlatformNetProbe> build(Ref&) override { return nullptr; }
    void set(std::shared_ptr<PlatformNetProbe> probe) { setState(std::move(probe)); }
};

TEST(NetworkInfoProvider, ANewProbeRebuildsTheSourceAndEndsTheOldStream) {
    const NotifierProvider<ProbeHolder> heldProbe("heldProbe");
    auto monitor = std::make_shared<FakeMonitor>();
    auto first = std::make_shared<FakeProbe>();
    auto second = std::make_shared<FakeProbe>();
    first->state = PlatformNetState{false, std::nullopt};
    second->state = PlatformNetState{true, std::nullopt};
    ProviderContainer container(
        {platformNetProbeProvider.overrideWith([&](Ref& ref) { return ref.watch(heldProbe); }),
         networkInfoSourceProvider.overrideWith([&](Ref& ref) -> std::shared_ptr<NetworkInfoSource> {
             return std::make_shared<ConnectivityNetworkInfoSource>(monitor, ref.watch(platformNetProbeProvider));
         })});
    auto subscription = container.listen(networkInfoProvider, [](const AsyncValue<NetworkInfo>&) {});
    container.notifier(heldProbe).set(first);
    ASSERT_TRUE(kxtest::runUntil([&] { return first->events.hasListener(); }));
    EXPECT_EQ(container.read(networkInfoProvider).value(), (NetworkInfo{NetKind::wifi, false}));

    container.notifier(heldProbe).set(second);
    EXPECT_FALSE(first->events.hasListener());
    const AsyncValue<NetworkInfo> during = container.read(networkInfoProvider);
    EXPECT_TRUE(during.isRefreshing());  // the last value is kept while the new source answers
    ASSERT_TRUE(kxtest::runUntil([&] { return second->events.hasListener(); }));
    EXPECT_EQ(container.read(networkInfoProvider).value(), (NetworkInfo{NetKind::wifi, true}));
}

}  // namespace
