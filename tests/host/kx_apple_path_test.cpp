#include "core/device/apple_path_probe.h"
#include "kx_apple_path.h"
#include "linux_path_source.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/messenger_link.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kx;
using korvanta_host::KxApplePath;
using korvanta_host::NetPath;
using korvanta_host::PathSource;

namespace {

// A monitor the test drives: its current path, and deliveries on demand.
class FakePathSource : public PathSource {
public:
    NetPath current;
    std::function<void(const NetPath&)> deliver;
    NetPath currentPath() override { return current; }
    void start(std::function<void(const NetPath&)> onPath) override { deliver = std::move(onPath); }
};

NetPath path(bool satisfied, bool wifi, bool cellular, bool ethernet, bool expensive = false, bool constrained = false) {
    return {satisfied, wifi, cellular, ethernet, expensive, constrained};
}

TEST(KxApplePathSnapshot, NamesTheTransportAndTheFlags) {
    const struct {
        NetPath in;
        const char* transport;
        bool metered;
    } cases[] = {
        {path(true, true, false, true), "wifi", false},  // Wi-Fi wins over Ethernet
        {path(true, true, true, true), "wifi", false},
        {path(true, false, true, true, true), "cellular", true},
        {path(true, false, false, true), "ethernet", false},
        {path(true, false, false, false), "other", false},
        {path(false, true, false, false, true, false), "none", true},  // flags kept when not satisfied
        {path(true, false, false, true, false, true), "ethernet", true},
        {path(true, false, false, true, true, true), "ethernet", true},
    };
    for (const auto& test : cases) {
        const QVariantMap snapshot = KxApplePath::snapshotOf(test.in);
        EXPECT_EQ(snapshot.value(QStringLiteral("transport")), QVariant(QString::fromLatin1(test.transport)));
        EXPECT_EQ(snapshot.value(QStringLiteral("expensive")), QVariant(test.in.expensive));
        EXPECT_EQ(snapshot.value(QStringLiteral("constrained")), QVariant(test.in.constrained));
        EXPECT_EQ(snapshot.value(QStringLiteral("metered")), QVariant(test.metered));
        EXPECT_EQ(snapshot.size(), 4);
    }
}

class KxApplePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto source = std::make_unique<FakePathSource>();
        monitor = source.get();
        monitor->current = path(true, false, false, true);
        host = KxApplePath::registerOn(link.hostEnd(), std::move(source));
    }
    QString stateTransport() {
        return kxtest::await(state.invokeMethod(QStringLiteral("state"))).toMap().value(QStringLiteral("transport")).toString();
    }

    MessengerLink link;
    FakePathSource* monitor = nullptr;
    std::shared_ptr<KxApplePath> host;
    MethodChannel state{QString::fromLatin1(KxApplePath::methodChannelName), &link.appEnd()};
    EventChannel events{QString::fromLatin1(KxApplePath::eventChannelName), &link.appEnd()};
};

TEST_F(KxApplePathTest, StateAnswersTheMonitorsPathUntilTheFirstDeliveryThenTheLatest) {
    EXPECT_EQ(stateTransport(), QStringLiteral("ethernet"));
    monitor->current = path(true, false, true, false, true);
    EXPECT_EQ(stateTransport(), QStringLiteral("cellular"));
    monitor->deliver(path(true, true, false, false));
    monitor->current = path(false, false, false, false);
    EXPECT_EQ(stateTransport(), QStringLiteral("wifi"));
    EXPECT_THROW(kxtest::await(state.invokeMethod(QStringLiteral("snapshot"))), MissingPluginError);
}

TEST_F(KxApplePathTest, SendsOneEventPerDeliveryWhileListened) {
    QObject owner;
    ChannelEventStream* stream = events.receiveBroadcastStream({}, &owner);
    QSignalSpy received(stream, &ChannelEventStream::event);
    ASSERT_TRUE(kxtest::runUntil([&] { return stream->isListening(); }));
    kxtest::runFor(30);
    EXPECT_EQ(received.count(), 0);  // nothing on listening alone

    // Two deliveries before the loop runs: two events, both of the newer path.
    monitor->deliver(path(true, false, false, true));
    monitor->deliver(path(true, true, false, false, true));
    ASSERT_TRUE(kxtest::runUntil([&] { return received.count() == 2; }));
    for (const auto& event : received) {
        EXPECT_EQ(event.at(0).toMap().value(QStringLiteral("transport")), QVariant(QStringLiteral("wifi")));
        EXPECT_EQ(event.at(0).toMap().value(QStringLiteral("metered")), QVariant(true));
    }

    // After the listener leaves: deliveries still count for "state", but send nothing.
    delete stream;
    kxtest::runFor(30);
    monitor->deliver(path(false, false, false, false));
    kxtest::runFor(30);
    EXPECT_EQ(stateTransport(), QStringLiteral("none"));
}

TEST_F(KxApplePathTest, TheAppsProbeReadsAndFollowsTheHost) {
    ApplePathProbe probe(&link.appEnd());
    monitor->current = path(true, true, false, false, true);
    EXPECT_EQ(kxtest::await(probe.read()), (PlatformNetState{true, NetKind::wifi}));

    QSignalSpy changed(probe.changes(), &PlatformNetChanges::changed);
    kxtest::runFor(30);
    monitor->deliver(path(true, false, false, true));
    ASSERT_TRUE(kxtest::runUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(kxtest::await(probe.read()), (PlatformNetState{false, NetKind::ethernet}));
}

}  // namespace

namespace {

// The real monitor on this machine: whatever the network is, the first delivery after
// start is the path it reads.
TEST(LinuxPathSource, DeliversThePathItReadsSoonAfterStart) {
    korvanta_host::LinuxPathSource source;
    std::optional<NetPath> delivered;
    source.start([&](const NetPath& path) { delivered = path; });
    ASSERT_TRUE(kxtest::runUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(*delivered, source.currentPath());
}

}  // namespace
