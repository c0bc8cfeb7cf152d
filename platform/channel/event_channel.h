// Event channels: a stream of events from one side (the stream side) to the other (the
// listening side), in the standard method codec.
//
// Protocol on the channel's name:
//   listening side -> stream side: the method call "listen" or "cancel" with the
//     listening arguments; answered with a success or an error envelope.
//   stream side -> listening side: a success envelope per event, an error envelope per
//     error event, and an empty message when the stream ends.
#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/channel_errors.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <memory>
#include <optional>

namespace kx {

// Where the stream side sends its events. Copies share one subscription; once the
// listener cancelled (or listened anew) the sink sends nothing more.
class EventSink {
public:
    EventSink(BinaryMessenger* messenger, QString channel, std::shared_ptr<bool> active);

    void success(const QVariant& event) const;
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void endOfStream() const;

private:
    void send(const QByteArray& message) const;

    BinaryMessenger* m_messenger;
    QString m_channel;
    std::shared_ptr<bool> m_active;
};

// The stream side's handler. An error returned from either operation is the answer to
// the listening side's call.
class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    virtual std::optional<PlatformChannelError> onListen(const QVariant& arguments, const EventSink& sink) = 0;
    virtual std::optional<PlatformChannelError> onCancel(const QVariant& arguments) = 0;
};

// The listening side's stream. It listens while anything is connected to one of its
// signals and cancels when the last receiver goes (both noticed from the event loop).
// A refused listen leaves it not listening; the next receiver that connects tries again.
// A newer stream on the same channel and messenger takes the channel over: the older
// one then neither removes the newer one's handler nor cancels its subscription.
//   event: each event's value;
//   error: an error event (PlatformChannelError), a refused listen (the error it was
//     refused with, or MissingPluginError when nobody answered) or a malformed message
//     (MessageCodecError);
//   done: the stream side ended the stream; nothing follows.
class ChannelEventStream : public QObject {
    Q_OBJECT
public:
    ChannelEventStream(QString channel, BinaryMessenger* messenger, QVariant arguments, QObject* parent = nullptr);
    ~ChannelEventStream() override;

    bool isListening() const { return m_listening != nullptr; }

signals:
    void event(const QVariant& value);
    void error(std::exception_ptr failure);
    void done();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    bool hasReceivers() const;
    void followReceivers();
    void listen();
    void listenRefused(quint64 attempt);
    void cancel();
    void receive(const QByteArray& message);
    // Removes this stream's handler from `messenger`; false when a newer stream holds it.
    bool releaseHandler(BinaryMessenger* messenger);

    QString m_channel;
    BinaryMessenger* m_messenger;
    QVariant m_arguments;
    BinaryMessenger* m_listening = nullptr;  // the messenger listened on, while listening
    quint64 m_listenAttempt = 0;  // which listen an answer belongs to
    bool m_done = false;
};

class EventChannel {
public:
    // Without a messenger the channel uses defaultBinaryMessenger() at each use.
    explicit EventChannel(QString name, BinaryMessenger* messenger = nullptr);

    const QString& name() const { return m_name; }

    // Stream side: sets, or with null removes, the handler of listen and cancel calls.
    // A listen while a subscription is active cancels that one first.
    void setStreamHandler(std::shared_ptr<StreamHandler> handler) const;

    // Listening side: a new stream object (owned by `parent`, or by the caller).
    ChannelEventStream* receiveBroadcastStream(const QVariant& arguments = {}, QObject* parent = nullptr) const;

private:
    BinaryMessenger* messenger() const;

    QString m_name;
    BinaryMessenger* m_messenger;
};

}  // namespace kx

Q_DECLARE_METATYPE(std::exception_ptr)
