#include "core/device/apple_path_probe.h"
#include "core/device/host_channel_names.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/messenger_link.h"
#include "platform/channel/standard_message_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kx;

namespace {

QVariantMap answer(std::initializer_list<std::pair<QString, QVariant>> entries) {
    QVariantMap map;
    for (const auto& [key, value] : entries)
        map.insert(key, value);
    return map;
}

TEST(ParseAppleNetState, ReadsKindAndMeteredLeniently) {
    const QString t = QStringLiteral("transport");
    const QString m = QStringLiteral("metered");
    const QString e = QStringLiteral("expensive");
    const QString c = QStringLiteral("constrained");
    const struct {
        QVariantMap in;
        std::optional<NetKind> kind;
        std::optional<bool> metered;
    } cases[] = {
        {answer({{t, QStringLiteral("wifi")}, {e, true}}), NetKind::wifi, true},
        {answer({{t, QStringLiteral("ethernet")}, {m, false}, {e, true}}), NetKind::ethernet, false},
        {answer({{t, QStringLiteral("cellular")}, {c, true}}), NetKind::cellular, true},
        {answer({{t, QStringLiteral("other")}, {e, false}, {c, false}}), NetKind::other, false},
        {answer({{t, QStringLiteral("none")}, {e, QStringLiteral("true")}, {c, false}}), NetKind::none, false},
        {answer({{t, QStringLiteral("satellite")}}), std::nullopt, std::nullopt},
        {answer({{t, 1}, {m, QStringLiteral("true")}, {e, 1}}), std::nullopt, std::nullopt},
        {answer({}), std::nullopt, std::nullopt},
    };
    for (const auto& test : cases) {
        const auto state = parseAppleNetState(test.in);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->kind, test.kind);
        EXPECT_EQ(state->metered, test.metered);
    }
    EXPECT_EQ(parseAppleNetState(QVariant()), std::nullopt);
    EXPECT_EQ(parseAppleNetState(QStringLiteral("wifi")), std::nullopt);
    EXPECT_EQ(parseAppleNetState(QVariantList{QStringLiteral("wifi")}), std::nullopt);

    // A map with a key of another kind still counts as a map.
    ChannelMap mixed;
    mixed.entries = {{1, 2}, {t, QStringLiteral("wifi")}, {m, true}};
    EXPECT_EQ(parseAppleNetState(QVariant::fromValue(mixed)), (PlatformNetState{true, NetKind::wifi}));
}

class ApplePathProbeTest : public ::testing::Test {
protected:
    MessengerLink link;
    MethodChannel host{QString::fromLatin1(appleNetworkChannel), &link.hostEnd()};
    ApplePathProbe probe{&link.appEnd()};
};

TEST_F(ApplePathProbeTest, ReadAsksForTheStateAndReadsTheAnswer) {
    QStringList methods;
    QVariant reply = answer({{QStringLiteral("transport"), QStringLiteral("wifi")}, {QStringLiteral("metered"), true}});
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        methods << call.method;
        EXPECT_FALSE(call.arguments.isValid());
        result.success(reply);
    });
    EXPECT_EQ(kxtest::await(probe.read()), (PlatformNetState{true, NetKind::wifi}));
    EXPECT_EQ(methods, QStringList{QStringLiteral("state")});

    reply = QStringLiteral("not a map");
    EXPECT_EQ(kxtest::await(probe.read()), std::nullopt);
}

TEST_F(ApplePathProbeTest, AMissingOrRefusingHostReadsAsNothingButAMalformedAnswerFails) {
    EXPECT_EQ(kxtest::await(probe.read()), std::nullopt);  // nobody answers

    host.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.notImplemented(); });
    EXPECT_EQ(kxtest::await(probe.read()), std::nullopt);

    host.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.error(QStringLiteral("E")); });
    EXPECT_EQ(kxtest::await(probe.read()), std::nullopt);

    link.hostEnd().setMessageHandler(QString::fromLatin1(appleNetworkChannel),
                                     [](const QByteArray&, BinaryMessenger::ReplyCallback reply) {
                                         reply(QByteArray("\x00\xee", 2));
                                     });
    EXPECT_THROW(kxtest::await(probe.read()), MessageCodecError);

    EXPECT_EQ(kxtest::await(ApplePathProbe().read()), std::nullopt);  // no host at all
}

// The stream side of the events channel, as a host would run it.
class HostStream : public StreamHandler {
public:
    std::optional<EventSink> sink;
    int listens = 0;
    std::optional<PlatformChannelError> onListen(const QVariant&, const EventSink& s) override {
        ++listens;
        sink = s;
        return std::nullopt;
    }
    std::optional<PlatformChannelError> onCancel(const QVariant&) override {
        sink.reset();
        return std::nullopt;
    }
};

TEST_F(ApplePathProbeTest, ChangesSignalsEveryEventAndDropsHostErrors) {
    auto stream = std::make_shared<HostStream>();
    EventChannel(QString::fromLatin1(appleNetworkEventsChannel), &link.hostEnd()).setStreamHandler(stream);

    PlatformNetChanges* changes = probe.changes();
    EXPECT_EQ(probe.changes(), changes);  // made once
    QSignalSpy changed(changes, &PlatformNetChanges::changed);
    QSignalSpy failed(changes, &PlatformNetChanges::failed);
    ASSERT_TRUE(kxtest::runUntil([&] { return stream->sink.has_value(); }));
    EXPECT_EQ(stream->listens, 1);

    stream->sink->success(answer({{QStringLiteral("transport"), QStringLiteral("wifi")}}));
    stream->sink->success(QStringLiteral("content is not read"));
    stream->sink->error(QStringLiteral("E"));
    ASSERT_TRUE(kxtest::runUntil([&] { return changed.count() == 2; }));
    kxtest::runFor(20);
    EXPECT_EQ(failed.count(), 0);

    // A malformed event is not a host error: it reaches the listener.
    link.hostEnd().send(QString::fromLatin1(appleNetworkEventsChannel), QByteArray("\x07", 1));
    ASSERT_TRUE(kxtest::runUntil([&] { return failed.count() == 1; }));
    EXPECT_THROW(std::rethrow_exception(failed.at(0).at(0).value<std::exception_ptr>()), MessageCodecError);
}

TEST_F(ApplePathProbeTest, ChangesWithoutAHostStayQuiet) {
    QSignalSpy changed(probe.changes(), &PlatformNetChanges::changed);
    QSignalSpy failed(probe.changes(), &PlatformNetChanges::failed);
    kxtest::runFor(50);
    EXPECT_EQ(changed.count() + failed.count(), 0);
}

}  // namespace
