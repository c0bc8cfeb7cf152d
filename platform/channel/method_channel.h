// Method channels: named calls with one answer each, in the standard method codec.
// One side sets a handler; the other invokes methods and awaits the answer.
#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/standard_method_codec.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kx {

// The answer to one call: a result, an error, or not-implemented. Copies share the one
// answer; only the first counts. A result dropped unanswered reads as not-implemented.
class MethodResult {
public:
    explicit MethodResult(BinaryMessenger::ReplyCallback reply);

    void success(const QVariant& result = {}) const;
    // A null `message` is sent as null.
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void notImplemented() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

class MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, MethodResult result)>;

    // Without a messenger the channel uses defaultBinaryMessenger() at each use.
    explicit MethodChannel(QString name, BinaryMessenger* messenger = nullptr);

    const QString& name() const { return m_name; }

    // The result of the call. Throws PlatformChannelError when the other side answers
    // with an error, MissingPluginError when nobody answers, MessageCodecError when the
    // answer is malformed or the arguments cannot be encoded.
    QCoro::Task<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) const;

    // Sets, or with an empty handler removes, the handler of calls coming from the other
    // side. A call that cannot be decoded is answered with the error "BAD_MESSAGE"; an
    // exception out of the handler with the error "HANDLER_FAILED".
    void setMethodCallHandler(Handler handler) const;

private:
    BinaryMessenger* messenger() const;

    QString m_name;
    BinaryMessenger* m_messenger;
};

// Sends one message and awaits its answer (nothing when nobody answered).
QCoro::Task<std::optional<QByteArray>> sendAndAwaitReply(BinaryMessenger& messenger, QString channel,
                                                         QByteArray message);

}  // namespace kx
