/*
 * Runs event streams between the two ends of an in-process MessengerLink and checks who is
 * subscribed at each moment. Connecting a receiver to a stream's signals makes the stream ask the
 * host's handler to listen; the handler gets a sink, and what it sends comes back as event, error
 * and done signals. Nothing crosses the link at once, so tests let the event loop run before they
 * look. A channel has one active subscription: a newer stream takes it over, and losing the last
 * receiver cancels it. The last test swaps the link for a messenger that keeps replaced handlers.
 */
#include "platform/channel/channel_errors.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/messenger_link.h"
#include "platform/channel/standard_method_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>

using namespace kx;

namespace {

const QString eventChannelName = QStringLiteral("test/events");

// A stream side that records what it was asked and keeps the sink for the test.
class RecordingHandler : public StreamHandler {
public:
    // Set by an accepted listen and cleared by a cancel, so has_value() tells a test that a
    // subscription is active.
    std::optional<EventSink> sink;
    QStringList calls;
    std::optional<PlatformChannelError> refuseListen;

    std::optional<PlatformChannelError> onListen(const QVariant& arguments, const EventSink& s) override {
        // Noted before the refusal check, so a refused listen shows up in calls too.
        calls << QStringLiteral("listen:") + arguments.toString();
        if (refuseListen)
            return refuseListen;
        sink = s;
        return std::nullopt;
    }
    std::optional<PlatformChannelError> onCancel(const QVariant&) override {
        calls << QStringLiteral("cancel");
        sink.reset();
        return std::nullopt;
    }
};

// Both ends use the same channel name, which is what joins them. The handler is set through a
// temporary EventChannel, so the registration lives on the messenger and not in that object.
class EventChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventChannel(eventChannelName, &link.hostEnd()).setStreamHandler(handler);
    }
    // The argument "a" is what shows up as "listen:a" in the handler's calls. The parent owns the
    // stream; tests use a local QObject, so streams are destroyed before the fixture's link.
    ChannelEventStream* stream(QObject* parent) {
        return EventChannel(eventChannelName, &link.appEnd()).receiveBroadcastStream(QStringLiteral("a"), parent);
    }

    MessengerLink link;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
};

TEST_F(EventChannelTest, ListensWhileConnectedAndCarriesEventsErrorsAndTheEnd) {
    QObject owner;
    ChannelEventStream* events = stream(&owner);
    // Time for a listen to go out if creating the stream alone were enough to start one.
    kxtest::runFor(10);
    EXPECT_FALSE(events->isListening());  // nothing connected yet
    // The three spies connect before the event loop runs again, so they share a single listen.
    QSignalSpy received(events, &ChannelEventStream::event);
    QSignalSpy failed(events, &ChannelEventStream::error);
    QSignalSpy ended(events, &ChannelEventStream::done);
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->sink.has_value(); }));
    EXPECT_TRUE(events->isListening());
    EXPECT_EQ(handler->calls, QStringList{QStringLiteral("listen:a")});  // one listen for three receivers

    handler->sink->success(QVariantMap{{QStringLiteral("transport"), QStringLiteral("wifi")}});
    handler->sink->error(QStringLiteral("E"), QStringLiteral("m"));
    handler->sink->success(2);
    ASSERT_TRUE(kxtest::runUntil([&] { return received.count() == 2 && failed.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toMap().value(QStringLiteral("transport")), QVariant(QStringLiteral("wifi")));
    EXPECT_EQ(received.at(1).at(0), QVariant(2));
    try {
        // The signal carries an exception_ptr, so rethrowing is the way to check the type and
        // code.
        std::rethrow_exception(failed.at(0).at(0).value<std::exception_ptr>());
    } catch (const PlatformChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("E"));
    }

    handler->sink->endOfStream();
    handler->sink->success(3);  // after the end: not sent
    ASSERT_TRUE(kxtest::runUntil([&] { return ended.count() == 1; }));
    // The wait gives the 3 sent after the end time to arrive, so the count of 2 means it was held
    // back.
    kxtest::runFor(20);
    EXPECT_EQ(received.count(), 2);
    EXPECT_FALSE(events->isListening());
}

TEST_F(EventChannelTest, CancelsWhenTheLastReceiverGoesAndListensAnewLater) {
    QObject owner;
    ChannelEventStream* events = stream(&owner);
    int count = 0;
    auto first = QObject::connect(events, &ChannelEventStream::event, [&] { ++count; });
    auto second = QObject::connect(events, &ChannelEventStream::event, [&] { ++count; });
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->sink.has_value(); }));
    // Copied because onCancel resets the handler's own sink, and the test needs the old one after
    // the cancel.
    const EventSink oldSink = *handler->sink;

    QObject::disconnect(first);
    // One receiver is left, so no cancel may go out in this time.
    kxtest::runFor(20);
    EXPECT_TRUE(events->isListening());
    QObject::disconnect(second);
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.size() == 2; }));
    EXPECT_FALSE(events->isListening());
    EXPECT_EQ(handler->calls.last(), QStringLiteral("cancel"));

    oldSink.success(1);  // a cancelled sink sends nothing
    kxtest::runFor(20);
    EXPECT_EQ(count, 0);

    // A stream without receivers is idle, not finished: the next connection sends a fresh listen
    // and the handler gets a new sink.
    QObject::connect(events, &ChannelEventStream::event, [&] { ++count; });
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->sink.has_value(); }));
    handler->sink->success(1);
    ASSERT_TRUE(kxtest::runUntil([&] { return count == 1; }));

    // Destroying the stream cancels too.
    delete events;
    // The last entry was "listen:a" after the reconnect, so a "cancel" here can only come from the
    // destruction.
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.last() == QLatin1String("cancel"); }));
}

// Three ways a listen can fail, each reported through the error signal and not thrown at the
// caller. A refusal arrives as the handler's own PlatformChannelError; a missing handler and a
// missing messenger both arrive as MissingPluginError.
TEST_F(EventChannelTest, ARefusedOrUnansweredListenIsAnError) {
    handler->refuseListen = PlatformChannelError(QStringLiteral("NOPE"));
    QObject owner;
    QSignalSpy failed(stream(&owner), &ChannelEventStream::error);
    ASSERT_TRUE(kxtest::runUntil([&] { return failed.count() == 1; }));
    EXPECT_THROW(std::rethrow_exception(failed.at(0).at(0).value<std::exception_ptr>()), PlatformChannelError);

    EventChannel(eventChannelName, &link.hostEnd()).setStreamHandler(nullptr);
    QSignalSpy missing(stream(&owner), &ChannelEventStream::error);
    ASSERT_TRUE(kxtest::runUntil([&] { return missing.count() == 1; }));
    EXPECT_THROW(std::rethrow_exception(missing.at(0).at(0).value<std::exception_ptr>()), MissingPluginError);

    // No messenger at all.
    QSignalSpy noHost(EventChannel(eventChannelName).receiveBroadcastStream({}, &owner), &ChannelEventStream::error);
    ASSERT_TRUE(kxtest::runUntil([&] { return noHost.count() == 1; }));
    EXPECT_THROW(std::rethrow_exception(noHost.at(0).at(0).value<std::exception_ptr>()), MissingPluginError);
}

TEST_F(EventChannelTest, ANewListenCancelsTheActiveSubscriptionFirst) {
    QObject owner;
    QSignalSpy a(stream(&owner), &ChannelEventStream::event);
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.size() == 1; }));
    const EventSink firstSink = *handler->sink;
    QSignalSpy b(stream(&owner), &ChannelEventStream::event);
    // The three calls are the first listen, the cancel that the takeover causes, and the second
    // listen.
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.size() == 3; }));
    EXPECT_EQ(handler->calls, (QStringList{QStringLiteral("listen:a"), QStringLiteral("cancel"), QStringLiteral("listen:a")}));
    firstSink.success(1);
    kxtest::runFor(20);
    // The old sink reaches neither stream, although the second one is listening on the same
    // channel.
    EXPECT_EQ(a.count() + b.count(), 0);
}

// Two streams on one channel: the newer took it over, so the older one going quiet must
// neither take the newer one's handler away nor cancel its subscription.
TEST_F(EventChannelTest, AnOlderStreamThatStopsLeavesTheNewerOneListening) {
    QObject owner;
    ChannelEventStream* older = stream(&owner);
    // A plain connection is used so that the test can drop this receiver while the stream lives
    // on.
    auto olderReceiver = QObject::connect(older, &ChannelEventStream::event, [] {});
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.size() == 1; }));
    ChannelEventStream* newer = stream(&owner);
    QSignalSpy received(newer, &ChannelEventStream::event);
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->calls.size() == 3; }));  // cancel + listen

    QObject::disconnect(olderReceiver);
    // Long enough for a wrong cancel from the older stream to reach the handler and show up in
    // calls.
    kxtest::runFor(30);
    EXPECT_FALSE(older->isListening());
    EXPECT_EQ(handler->calls, (QStringList{QStringLiteral("listen:a"), QStringLiteral("cancel"), QStringLiteral("listen:a")}));
    ASSERT_TRUE(handler->sink.has_value());
    handler->sink->success(7);
    ASSERT_TRUE(kxtest::runUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0), QVariant(7));

    delete older;  // destroying it changes nothing either
    handler->sink->success(8);
    ASSERT_TRUE(kxtest::runUntil([&] { return received.count() == 2; }));
    // Still three: neither the older stream's disconnect nor its destruction sent a cancel.
    EXPECT_EQ(handler->calls.size(), 3);
}

// A refusal must put the stream back to not listening. If it still counted itself as listening,
// the receiver connected later would start no new listen and hear nothing.
TEST_F(EventChannelTest, ARefusedListenLeavesTheStreamFreeToListenAgain) {
    handler->refuseListen = PlatformChannelError(QStringLiteral("NOPE"));
    QObject owner;
    ChannelEventStream* events = stream(&owner);
    QSignalSpy failed(events, &ChannelEventStream::error);
    ASSERT_TRUE(kxtest::runUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(events->isListening());

    // The stream side is willing now: the next receiver listens again and hears events.
    handler->refuseListen.reset();
    int count = 0;
    QObject::connect(events, &ChannelEventStream::event, [&] { ++count; });
    ASSERT_TRUE(kxtest::runUntil([&] { return handler->sink.has_value(); }));
    EXPECT_TRUE(events->isListening());
    handler->sink->success(1);
    ASSERT_TRUE(kxtest::runUntil([&] { return count == 1; }));
}

// A messenger that keeps every handler set on it, so a test can hand a message to one
// that has since been replaced, as an answer already under way would reach it.
class KeepingMessenger : public BinaryMessenger {
public:
    // Any message is answered with success, as if the host accepted it. The answer is queued, so
    // it never comes from inside send().
    void send(const QString&, const QByteArray&, ReplyCallback onReply) override {
        if (onReply)
            QMetaObject::invokeMethod(qApp, [onReply] { onReply(StandardMethodCodec::encodeSuccessEnvelope({})); },
                                      Qt::QueuedConnection);
    }
    void setMessageHandler(const QString&, MessageHandler handler) override {
        // An empty handler clears current but is not added to everySet, which tells a removal from
        // a replacement.
        current = handler;
        if (handler)
            everySet.append(handler);
    }
    MessageHandler current;
    QList<MessageHandler> everySet;
};

TEST(EventChannelTakeOver, TheEndReachingAnOlderStreamLeavesTheNewerOnesHandler) {
    KeepingMessenger messenger;
    // Declared after the messenger, so the streams it owns are destroyed while the messenger still
    // exists.
    QObject owner;
    const EventChannel channel(eventChannelName, &messenger);
    ChannelEventStream* older = channel.receiveBroadcastStream({}, &owner);
    QSignalSpy olderDone(older, &ChannelEventStream::done);
    ASSERT_TRUE(kxtest::runUntil([&] { return messenger.everySet.size() == 1; }));
    ChannelEventStream* newer = channel.receiveBroadcastStream({}, &owner);
    QSignalSpy newerEvents(newer, &ChannelEventStream::event);
    ASSERT_TRUE(kxtest::runUntil([&] { return messenger.everySet.size() == 2; }));

    // The first handler is called directly, so the signal has been sent by the time it returns and
    // no wait is needed. The older stream must end itself and leave the channel's current handler
    // in place.
    messenger.everySet.first()(QByteArray(), [](std::optional<QByteArray>) {});  // the end, for the older one
    EXPECT_EQ(olderDone.count(), 1);
    ASSERT_TRUE(messenger.current) << "the newer stream's handler was removed";
    // An event travels in the same success envelope as a method result, here with the value 5.
    messenger.current(StandardMethodCodec::encodeSuccessEnvelope(5), [](std::optional<QByteArray>) {});
    EXPECT_EQ(newerEvents.count(), 1);
    EXPECT_TRUE(newer->isListening());
}

}  // namespace
