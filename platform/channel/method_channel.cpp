/*
 * Carries named calls over a binary messenger and gives each call at most one answer. On the
 * calling side the method and arguments are encoded and sent, and a coroutine waits on a future
 * that the reply callback completes; the reply bytes then decode to a value or an exception, and
 * an absent reply becomes MissingPluginError. On the receiving side a wrapper around the handler
 * decodes the call and passes on a MethodResult, whose copies share one State with the reply
 * callback and the answered flag.
 */
#include "platform/channel/method_channel.h"

#include "platform/channel/channel_errors.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

namespace kx {

struct MethodResult::State {
    BinaryMessenger::ReplyCallback reply;
    bool answered = false;

    void answer(std::optional<QByteArray> bytes) {
        if (answered)
            return;
        // Set before the callback runs, so that a second answer made from inside it is ignored.
        answered = true;
        if (reply)
            reply(std::move(bytes));
    }
};

MethodResult::MethodResult(BinaryMessenger::ReplyCallback reply) : m_state(std::make_shared<State>()) {
    m_state->reply = std::move(reply);
}

void MethodResult::success(const QVariant& result) const {
    if (m_state->answered)
        return;
    QByteArray envelope;
    try {
        envelope = StandardMethodCodec::encodeSuccessEnvelope(result);
    } catch (const MessageCodecError& error) {
        // A result the codec cannot carry still produces an answer, so the caller gets an error
        // instead of waiting on.
        envelope = StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("BAD_RESULT"),
                                                            QString::fromUtf8(error.what()));
    }
    m_state->answer(std::move(envelope));
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) const {
    if (m_state->answered)
        return;
    QByteArray envelope;
    try {
        envelope = StandardMethodCodec::encodeErrorEnvelope(code, message, details);
    } catch (const MessageCodecError&) {
        // When encoding fails, the details are dropped and the code and message are still sent.
        envelope = StandardMethodCodec::encodeErrorEnvelope(code, message);
    }
    m_state->answer(std::move(envelope));
}

void MethodResult::notImplemented() const {
    m_state->answer(std::nullopt);
}

MethodChannel::MethodChannel(QString name, BinaryMessenger* messenger)
    : m_name(std::move(name)), m_messenger(messenger) {}

// Looked up at each use, so a default messenger installed after the channel was built is still
// found.
BinaryMessenger* MethodChannel::messenger() const {
    return m_messenger ? m_messenger : defaultBinaryMessenger();
}

QCoro::Task<std::optional<QByteArray>> sendAndAwaitReply(BinaryMessenger& messenger, QString channel,
                                                         QByteArray message) {
    // QPromise can only be moved; holding it through a shared pointer keeps the callback copyable.
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> future = promise->future();
    promise->start();
    messenger.send(channel, message, [promise](std::optional<QByteArray> reply) {
        promise->addResult(std::move(reply));
        promise->finish();
    });
    co_return co_await future;
}

namespace {

// Parameters by value: everything the call needs lives in the coroutine, so the channel
// object may be gone before the answer comes.
QCoro::Task<QVariant> invoke(BinaryMessenger* messenger, QString channel, QString method, QVariant arguments) {
    // Encoding comes before the messenger check, so arguments that cannot be encoded throw
    // MessageCodecError even without a messenger.
    const QByteArray message = StandardMethodCodec::encodeMethodCall({method, arguments});
    if (!messenger)
        throw MissingPluginError(method, channel);
    const std::optional<QByteArray> reply = co_await sendAndAwaitReply(*messenger, channel, message);
    if (!reply)
        throw MissingPluginError(method, channel);
    co_return StandardMethodCodec::decodeEnvelope(*reply);
}

}  // namespace

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) const {
    return invoke(messenger(), m_name, method, arguments);
}

void MethodChannel::setMethodCallHandler(Handler handler) const {
    BinaryMessenger* target = messenger();
    if (!target)
        return;
    if (!handler) {
        target->setMessageHandler(m_name, {});
        return;
    }
    target->setMessageHandler(m_name, [handler = std::move(handler)](const QByteArray& message,
                                                                      BinaryMessenger::ReplyCallback reply) {
        MethodResult result(std::move(reply));
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const MessageCodecError& error) {
            result.error(QStringLiteral("BAD_MESSAGE"), QString::fromUtf8(error.what()));
            return;
        }
        try {
            // The handler may keep its copy of the result and answer later. If it answered before
            // throwing, the errors below change nothing.
            handler(call, result);
        } catch (const std::exception& error) {
            result.error(QStringLiteral("HANDLER_FAILED"), QString::fromUtf8(error.what()));
        } catch (...) {
            result.error(QStringLiteral("HANDLER_FAILED"));
        }
    });
}

}  // namespace kx
