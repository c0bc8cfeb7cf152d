// The messenger: carries encoded messages on named channels between the host and the
// App and carries each answer back. Both sides run on the UI thread; a message and
// its answer are always delivered later from the event loop, never inside send().
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

class BinaryMessenger {
public:
    // The answer to one message: its bytes, or nothing when no handler answered (no
    // handler on the channel, or the handler did not know the method).
    using ReplyCallback = std::function<void(std::optional<QByteArray> reply)>;
    // A handler answers each message exactly once, now or later. A handler that drops
    // the reply without calling it answers nothing.
    using MessageHandler = std::function<void(const QByteArray& message, ReplyCallback reply)>;

    virtual ~BinaryMessenger() = default;

    // Sends to the handler that the other side set on `channel`.
    virtual void send(const QString& channel, const QByteArray& message, ReplyCallback onReply = {}) = 0;
    // Sets, or with an empty handler removes, this side's handler of `channel`.
    virtual void setMessageHandler(const QString& channel, MessageHandler handler) = 0;
};

// The messenger channels use when they are given none: the App's link to its host, set
// once at start; null when the App runs without a host (then every call finds no
// handler).
BinaryMessenger* defaultBinaryMessenger();
void setDefaultBinaryMessenger(BinaryMessenger* messenger);

}  // namespace kx
