/*
 * Builds both ends of an event stream on one named channel. On the stream side, listen and cancel
 * calls reach a StreamHandler, and an EventSink sends envelopes while a shared flag marks its
 * subscription active. On the listening side, signal connections decide when to send listen or
 * cancel, and arriving messages become signals. A process-wide table records which stream owns
 * each channel's handler, so a replaced stream can withdraw without disturbing its successor.
 */
#include "platform/channel/event_channel.h"

#include "platform/channel/method_channel.h"
#include "platform/channel/standard_method_codec.h"

#include <QHash>
#include <QMetaMethod>
#include <QPointer>

#include <utility>

namespace kx {

namespace {

// The stream whose handler each channel has on each messenger. A newer stream on the
// same channel replaces the older one's handler; the older one must then leave it be.
QHash<std::pair<BinaryMessenger*, QString>, const ChannelEventStream*>& handlerOwners() {
    static QHash<std::pair<BinaryMessenger*, QString>, const ChannelEventStream*> owners;
    return owners;
}

}  // namespace

// ---------------------------------------------------------------- stream side

EventSink::EventSink(BinaryMessenger* messenger, QString channel, std::shared_ptr<bool> active)
    : m_messenger(messenger), m_channel(std::move(channel)), m_active(std::move(active)) {}

void EventSink::send(const QByteArray& message) const {
    if (m_messenger && m_active && *m_active)
        m_messenger->send(m_channel, message);
}

void EventSink::success(const QVariant& event) const {
    send(StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const QString& code, const QString& message, const QVariant& details) const {
    send(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

// The empty message must go first, because send() drops whatever comes once the flag is cleared.
// The stream handler's closure shares this flag, so a later cancel of this subscription is
// answered with an error.
void EventSink::endOfStream() const {
    send(QByteArray());
    if (m_active)
        *m_active = false;
}

EventChannel::EventChannel(QString name, BinaryMessenger* messenger)
    : m_name(std::move(name)), m_messenger(messenger) {}

BinaryMessenger* EventChannel::messenger() const {
    return m_messenger ? m_messenger : defaultBinaryMessenger();
}

void EventChannel::setStreamHandler(std::shared_ptr<StreamHandler> handler) const {
    BinaryMessenger* target = messenger();
    const MethodChannel calls(m_name, target);
    if (!target || !handler) {
        calls.setMethodCallHandler({});
        return;
    }
    // The active subscription's flag: cleared on cancel, replaced on a new listen.
    auto current = std::make_shared<std::shared_ptr<bool>>();
    // The outer pointer is one slot shared by all copies of this lambda; the inner one is the flag
    // of a single subscription.
    calls.setMethodCallHandler(
        [handler, current, target, name = m_name](const MethodCall& call, const MethodResult& result) {
            auto answer = [&result](const std::optional<PlatformChannelError>& failure) {
                if (failure)
                    result.error(failure->code(), failure->message(), failure->details());
                else
                    result.success();
            };
            if (call.method == QLatin1String("listen")) {
                // Suppose a first listen made flag A. A second one sets A to false, calls onCancel
                // with empty arguments and creates flag B. Setting A back to true instead would
                // revive sinks kept from the first listen.
                if (*current && **current) {
                    **current = false;
                    handler->onCancel({});
                }
                *current = std::make_shared<bool>(true);
                // The flag is already true here, so onListen may send events before it returns; a
                // failure clears it and silences the sink.
                const auto failure = handler->onListen(call.arguments, EventSink(target, name, *current));
                if (failure)
                    **current = false;
                answer(failure);
            } else if (call.method == QLatin1String("cancel")) {
                if (!*current || !**current) {
                    result.error(QStringLiteral("error"), QStringLiteral("No active stream to cancel"));
                    return;
                }
                **current = false;
                answer(handler->onCancel(call.arguments));
            } else {
                result.notImplemented();
            }
        });
}

// Passes the channel's own pointer unresolved, so that with a null one the stream looks up the
// default messenger at each listen.
ChannelEventStream* EventChannel::receiveBroadcastStream(const QVariant& arguments, QObject* parent) const {
    return new ChannelEventStream(m_name, m_messenger, arguments, parent);
}

// ---------------------------------------------------------------- listening side

ChannelEventStream::ChannelEventStream(QString channel, BinaryMessenger* messenger, QVariant arguments,
                                       QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_messenger(messenger), m_arguments(std::move(arguments)) {}

ChannelEventStream::~ChannelEventStream() {
    if (m_listening)
        cancel();
}

bool ChannelEventStream::hasReceivers() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ChannelEventStream::event)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ChannelEventStream::error)) ||
           isSignalConnected(QMetaMethod::fromSignal(&ChannelEventStream::done));
}

// Qt may call these two with its connection lock held, where this object's connection
// state cannot be read: the decision is made from the event loop.
void ChannelEventStream::connectNotify(const QMetaMethod&) {
    QMetaObject::invokeMethod(this, &ChannelEventStream::followReceivers, Qt::QueuedConnection);
}

void ChannelEventStream::disconnectNotify(const QMetaMethod&) {
    QMetaObject::invokeMethod(this, &ChannelEventStream::followReceivers, Qt::QueuedConnection);
}

// Judges the connections as they are now, not the change that queued the call. On an idle stream,
// a connect and a disconnect in the same turn queue two calls; both find no receiver and nothing
// is sent.
void ChannelEventStream::followReceivers() {
    const bool wanted = hasReceivers();
    if (wanted && !m_listening && !m_done)
        listen();
    else if (!wanted && m_listening)
        cancel();
}

void ChannelEventStream::listen() {
    BinaryMessenger* messenger = m_messenger ? m_messenger : defaultBinaryMessenger();
    if (!messenger) {
        emit error(std::make_exception_ptr(MissingPluginError(QStringLiteral("listen"), m_channel)));
        return;
    }
    m_listening = messenger;
    // Answers arrive later and need a number: if listen 1 is cancelled and listen 2 begins, a
    // refusal carrying 1 no longer matches and leaves the second running.
    const quint64 attempt = ++m_listenAttempt;
    QPointer<ChannelEventStream> self(this);
    // Overwrites an older stream's entry, which is how that one learns in releaseHandler() that it
    // was replaced. Entry and handler are in place before the listen call goes out, so the first
    // event finds them.
    handlerOwners().insert({messenger, m_channel}, this);
    messenger->setMessageHandler(m_channel, [self](const QByteArray& message, BinaryMessenger::ReplyCallback reply) {
        reply(std::nullopt);
        if (self)
            self->receive(message);
    });
    const QByteArray call = StandardMethodCodec::encodeMethodCall({QStringLiteral("listen"), m_arguments});
    messenger->send(m_channel, call, [self, attempt, channel = m_channel](std::optional<QByteArray> reply) {
        if (!self)
            return;
        std::exception_ptr refusal;
        if (!reply) {
            refusal = std::make_exception_ptr(MissingPluginError(QStringLiteral("listen"), channel));
        } else {
            // Decoded only for its exception: a success value is discarded, a failure becomes the
            // refusal.
            try {
                StandardMethodCodec::decodeEnvelope(*reply);
            } catch (...) {
                refusal = std::current_exception();
            }
        }
        if (!refusal)
            return;
        self->listenRefused(attempt);
        emit self->error(refusal);
    });
}

void ChannelEventStream::listenRefused(quint64 attempt) {
    // An answer to an earlier listen says nothing of the current one.
    if (attempt != m_listenAttempt || !m_listening)
        return;
    // Nothing to cancel: the stream side holds no subscription for a refused listen.
    releaseHandler(std::exchange(m_listening, nullptr));
}

// If stream B listened after stream A on the same channel and messenger, the table names B; A then
// gets false and leaves both entry and handler alone.
bool ChannelEventStream::releaseHandler(BinaryMessenger* messenger) {
    const auto owner = handlerOwners().constFind({messenger, m_channel});
    if (owner == handlerOwners().cend() || *owner != this)
        return false;
    handlerOwners().erase(owner);
    messenger->setMessageHandler(m_channel, {});
    return true;
}

void ChannelEventStream::cancel() {
    BinaryMessenger* messenger = std::exchange(m_listening, nullptr);
    // Taken over by a newer stream: the stream side's subscription is that one's now.
    if (!releaseHandler(messenger))
        return;
    // The answer changes nothing here: this side has stopped listening either way.
    messenger->send(m_channel, StandardMethodCodec::encodeMethodCall({QStringLiteral("cancel"), m_arguments}));
}

void ChannelEventStream::receive(const QByteArray& message) {
    if (!m_listening)
        return;
    if (message.isEmpty()) {
        // No cancel is sent, as the stream side has ended the subscription itself. `m_done` keeps
        // followReceivers() from listening again, and the state is settled before the signal
        // because a slot may delete this object.
        releaseHandler(std::exchange(m_listening, nullptr));
        m_done = true;
        emit done();
        return;
    }
    QVariant value;
    try {
        value = StandardMethodCodec::decodeEnvelope(message);
    } catch (...) {
        emit error(std::current_exception());
        return;
    }
    // Emitted outside the try block, so an exception from a slot is not taken for a malformed
    // message. An error event or a malformed message, handled above, leaves the stream listening.
    emit event(value);
}

}  // namespace kx
