/*
 * Sends method calls from the app end of an in-process MessengerLink to a handler on the host end
 * and checks what the caller gets back. A call is encoded, delivered later by the event loop, and
 * answered through a MethodResult, whose outcome becomes the awaited value or an exception. An
 * error answer is thrown as PlatformChannelError, no answer as MissingPluginError, and data that
 * cannot be encoded or decoded as MessageCodecError. Some tests write raw bytes to the link to
 * reach cases that MethodChannel itself does not produce.
 */
#include "platform/channel/channel_errors.h"
#include "platform/channel/messenger_link.h"
#include "platform/channel/method_channel.h"
#include "platform/async/spawn.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPoint>

using namespace kx;

namespace {

const QString methodChannelName = QStringLiteral("test/methods");

// Calls from the App end to a handler on the host end.
class MethodChannelTest : public ::testing::Test {
protected:
    // Must come first: both channels take pointers to the ends of this link when they are built.
    MessengerLink link;
    MethodChannel host{methodChannelName, &link.hostEnd()};
    MethodChannel app{methodChannelName, &link.appEnd()};
};

TEST_F(MethodChannelTest, AnswersResultsErrorsAndNotImplemented) {
    std::optional<MethodResult> kept;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        if (call.method == QLatin1String("echo"))
            result.success(call.arguments);
        else if (call.method == QLatin1String("fail"))
            result.error(QStringLiteral("BAD_ARGS"), QStringLiteral("Thiếu đường dẫn"));
        else if (call.method == QLatin1String("later"))
            kept = result;  // answered after the handler returned
        else if (call.method == QLatin1String("twice")) {
            // The first answer counts and the second is ignored, so the caller gets 1.
            result.success(1);
            result.success(2);
        } else
            result.notImplemented();
    });

    const QVariantMap arguments{{QStringLiteral("path"), QStringLiteral("/tmp")}};
    EXPECT_EQ(kxtest::await(app.invokeMethod(QStringLiteral("echo"), arguments)), QVariant(arguments));
    EXPECT_EQ(kxtest::await(app.invokeMethod(QStringLiteral("twice"))), QVariant(1));

    try {
        kxtest::await(app.invokeMethod(QStringLiteral("fail")));
        FAIL() << "expected an error answer";
    } catch (const PlatformChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("BAD_ARGS"));
        EXPECT_EQ(error.message(), QStringLiteral("Thiếu đường dẫn"));
        EXPECT_FALSE(error.details().isValid());
    }
    // notImplemented() looks to the caller just like a host without a handler.
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("unknown"))), MissingPluginError);

    bool answered = false;
    QVariant value;
    // Spawned and not awaited, because the test itself has to give the answer while the call is
    // open.
    kx::spawn(
        app.invokeMethod(QStringLiteral("later")),
        [&](const QVariant& v) {
            value = v;
            answered = true;
        },
        [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return kept.has_value(); }));
    // The handler has returned by now, yet the copy in kept holds the call open until success() is
    // called on it.
    kxtest::runFor(20);
    EXPECT_FALSE(answered);
    kept->success(QStringLiteral("xong"));
    ASSERT_TRUE(kxtest::runUntil([&] { return answered; }));
    EXPECT_EQ(value, QVariant(QStringLiteral("xong")));
}

// Four ways to get no answer, each ending in MissingPluginError instead of a call that waits for
// ever: no handler, a result dropped unanswered, no messenger, and a handler on the sender's own
// end only.
TEST_F(MethodChannelTest, NobodyAnswersWithoutHandlerOrMessenger) {
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("state"))), MissingPluginError);

    // A handler that drops its result unanswered answers nothing.
    host.setMethodCallHandler([](const MethodCall&, MethodResult) {});
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("state"))), MissingPluginError);

    // The App without a host: no default messenger.
    ASSERT_EQ(defaultBinaryMessenger(), nullptr);
    EXPECT_THROW(kxtest::await(MethodChannel(methodChannelName).invokeMethod(QStringLiteral("state"))), MissingPluginError);

    // A handler on the sender's own end is not the other side.
    app.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(1); });
    host.setMethodCallHandler({});
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("state"))), MissingPluginError);
}

TEST_F(MethodChannelTest, DefaultMessengerIsUsedWhenNoneIsGiven) {
    host.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(true); });
    setDefaultBinaryMessenger(&link.appEnd());
    const QVariant answer = kxtest::await(MethodChannel(methodChannelName).invokeMethod(QStringLiteral("x")));
    // The default is shared by the whole process and points into this fixture's link, so it is
    // cleared before the link goes. The test above also expects to find it null.
    setDefaultBinaryMessenger(nullptr);
    EXPECT_EQ(answer, QVariant(true));
}

TEST_F(MethodChannelTest, HandlerFailuresAndBadMessagesBecomeErrors) {
    host.setMethodCallHandler([](const MethodCall&, MethodResult) { throw std::runtime_error("boom"); });
    try {
        kxtest::await(app.invokeMethod(QStringLiteral("x")));
        FAIL() << "expected an error answer";
    } catch (const PlatformChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("HANDLER_FAILED"));
    }

    // The marker tells "no reply yet" from a reply that came back empty.
    std::optional<QByteArray> reply = QByteArray("unset");
    // Sent past MethodChannel, since the host must be given a message that does not decode as a
    // call. It answers with an error envelope, which decodeEnvelope throws.
    link.appEnd().send(methodChannelName, QByteArray("\x07", 1), [&](std::optional<QByteArray> r) { reply = r; });
    ASSERT_TRUE(kxtest::runUntil([&] { return reply != QByteArray("unset"); }));
    ASSERT_TRUE(reply.has_value());
    try {
        StandardMethodCodec::decodeEnvelope(*reply);
        FAIL() << "expected an error envelope";
    } catch (const PlatformChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("BAD_MESSAGE"));
    }

    // Arguments the codec cannot carry fail the call before anything is sent.
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("x"), QVariant(QPoint()))), MessageCodecError);
}

TEST_F(MethodChannelTest, AMalformedAnswerReachesTheCaller) {
    link.hostEnd().setMessageHandler(methodChannelName, [](const QByteArray&, BinaryMessenger::ReplyCallback reply) {
        // The length is given because the first byte is zero and would end a plain C string.
        reply(QByteArray("\x00\x0b", 2));
    });
    EXPECT_THROW(kxtest::await(app.invokeMethod(QStringLiteral("x"))), MessageCodecError);
}

TEST(MessengerLink, DeliversLaterAndAnswersNobodyWhenTheOtherEndIsGone) {
    auto link = std::make_unique<MessengerLink>();
    bool handled = false;
    link->hostEnd().setMessageHandler(methodChannelName, [&](const QByteArray& message, BinaryMessenger::ReplyCallback reply) {
        handled = true;
        reply(message + "!");
    });
    // The outer optional says whether a reply came at all, the inner one whether anybody answered.
    std::optional<std::optional<QByteArray>> reply;
    link->appEnd().send(methodChannelName, "hi", [&](std::optional<QByteArray> r) { reply = r; });
    EXPECT_FALSE(handled);  // never inside send()
    ASSERT_TRUE(kxtest::runUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(*reply, QByteArray("hi!"));

    reply.reset();
    handled = false;
    link->appEnd().send(methodChannelName, "bye", [&](std::optional<QByteArray> r) { reply = r; });
    // Destroyed before the event loop runs, so "bye" is still on its way. The handler must not
    // run, but the sender is still told, with an empty reply, so that a caller is not left
    // waiting.
    link.reset();
    ASSERT_TRUE(kxtest::runUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(handled);
    EXPECT_FALSE(reply->has_value());
}

}  // namespace
