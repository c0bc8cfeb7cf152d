/*
 * Answers questions about the network path and streams its changes to the App. Registering ties
 * one shared object to both channels and then starts the monitor. Each delivery stores the path
 * and queues a task that sends it to the current listener, while a query is answered directly, so
 * a query can show a new path before its event arrives.
 */
#include "kx_apple_path.h"

#include "platform/channel/method_channel.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvanta_host {

std::shared_ptr<KxApplePath> KxApplePath::instance;

KxApplePath::KxApplePath(std::unique_ptr<PathSource> monitor) : m_monitor(std::move(monitor)) {}

std::shared_ptr<KxApplePath> KxApplePath::registerOn(kx::BinaryMessenger& messenger,
                                                     std::unique_ptr<PathSource> monitor) {
    // A shared_ptr must own the object, because pathDelivered calls weak_from_this, which gives an
    // empty pointer otherwise.
    instance = std::make_shared<KxApplePath>(std::move(monitor));
    std::shared_ptr<KxApplePath> self = instance;
    kx::MethodChannel(QString::fromLatin1(methodChannelName), &messenger)
        .setMethodCallHandler([self](const kx::MethodCall& call, const kx::MethodResult& result) {
            if (call.method == QLatin1String("state"))
                result.success(self->snapshot());
            else
                result.notImplemented();
        });
    kx::EventChannel(QString::fromLatin1(eventChannelName), &messenger).setStreamHandler(self);
    std::weak_ptr<KxApplePath> weak = self;
    // The object owns the monitor and the monitor may keep this callback, so a strong pointer here
    // could form a cycle.
    self->m_monitor->start([weak](const NetPath& path) {
        if (auto alive = weak.lock())
            alive->pathDelivered(path);
    });
    return self;
}

void KxApplePath::pathDelivered(const NetPath& path) {
    m_latest = path;
    // The snapshot is taken when the task runs, from the newest path by then.
    std::weak_ptr<KxApplePath> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            auto self = weak.lock();
            // The sink is checked when the task runs, so a cancel after the delivery drops the
            // event.
            if (self && self->m_sink)
                self->m_sink->success(self->snapshot());
        },
        Qt::QueuedConnection);
}

QVariantMap KxApplePath::snapshotOf(const NetPath& path) {
    QString transport = QStringLiteral("none");
    if (path.satisfied) {
        // The first match wins: with Wi-Fi and Ethernet both in use the answer is "wifi".
        if (path.usesWifi)
            transport = QStringLiteral("wifi");
        else if (path.usesCellular)
            transport = QStringLiteral("cellular");
        else if (path.usesEthernet)
            transport = QStringLiteral("ethernet");
        else
            transport = QStringLiteral("other");
    }
    return {
        {QStringLiteral("transport"), transport},
        {QStringLiteral("expensive"), path.expensive},
        {QStringLiteral("constrained"), path.constrained},
        {QStringLiteral("metered"), path.expensive || path.constrained},
    };
}

QVariantMap KxApplePath::snapshot() {
    // Before the first delivery each call asks the monitor again; the result is not kept in
    // m_latest.
    return snapshotOf(m_latest ? *m_latest : m_monitor->currentPath());
}

std::optional<kx::PlatformChannelError> KxApplePath::onListen(const QVariant&, const kx::EventSink& sink) {
    m_sink = sink;  // the first event comes with the next delivery
    return std::nullopt;
}

std::optional<kx::PlatformChannelError> KxApplePath::onCancel(const QVariant&) {
    m_sink.reset();
    return std::nullopt;
}

}  // namespace korvanta_host
