#include "platform/channel/messenger_link.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <utility>

namespace kx {

namespace {

// Runs `work` from the event loop. Without an application object (the process is
// ending) there is nobody left to deliver to.
template <typename F>
void later(F work) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// One answer, delivered once and from the event loop; an answer dropped unsent
// reaches the sender as "nobody answered", so no sender waits forever.
class PendingReply {
public:
    explicit PendingReply(BinaryMessenger::ReplyCallback onReply) : m_onReply(std::move(onReply)) {}
    ~PendingReply() { answer(std::nullopt); }

    void answer(std::optional<QByteArray> reply) {
        if (m_answered)
            return;
        m_answered = true;
        if (!m_onReply)
            return;
        later([onReply = std::move(m_onReply), reply = std::move(reply)]() {
            try {
                onReply(reply);
            } catch (...) {
                // A sender's callback that fails has nobody to report to.
            }
        });
    }

private:
    BinaryMessenger::ReplyCallback m_onReply;
    bool m_answered = false;
};

}  // namespace

class MessengerLink::End : public BinaryMessenger {
public:
    std::weak_ptr<End> peer;

    void send(const QString& channel, const QByteArray& message, ReplyCallback onReply) override {
        auto pending = std::make_shared<PendingReply>(std::move(onReply));
        later([target = peer, channel, message, pending]() mutable {
            auto end = target.lock();
            if (!end)
                return;  // the pending reply answers "nobody" when dropped here
            end->deliver(channel, message, std::move(pending));
        });
    }

    void setMessageHandler(const QString& channel, MessageHandler handler) override {
        if (handler)
            m_handlers.insert(channel, std::move(handler));
        else
            m_handlers.remove(channel);
    }

private:
    void deliver(const QString& channel, const QByteArray& message, std::shared_ptr<PendingReply> pending) {
        // A copy: the handler may replace or remove itself while it runs.
        const MessageHandler handler = m_handlers.value(channel);
        if (!handler)
            return;
        try {
            handler(message, [pending](std::optional<QByteArray> reply) { pending->answer(std::move(reply)); });
        } catch (...) {
            pending->answer(std::nullopt);
        }
    }

    QHash<QString, MessageHandler> m_handlers;
};

MessengerLink::MessengerLink() : m_host(std::make_shared<End>()), m_app(std::make_shared<End>()) {
    m_host->peer = m_app;
    m_app->peer = m_host;
}

MessengerLink::~MessengerLink() = default;

BinaryMessenger& MessengerLink::hostEnd() {
    return *m_host;
}

BinaryMessenger& MessengerLink::appEnd() {
    return *m_app;
}

}  // namespace kx
