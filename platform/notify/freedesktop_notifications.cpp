/*
 * Shows notifications through a D-Bus service and routes clicks back to the app. start()
 * subscribes to two signals and learns whether bodies are read as markup; show() sends a body and
 * records the id the service returned in two hashes that mirror each other, one for each
 * direction. The signal slots look ids up there, so a click finds our id and a closing drops the
 * pair. Both coroutines may be resumed after the object is gone, so past the co_await they reach
 * members only through a QPointer.
 */
#include "platform/notify/freedesktop_notifications.h"

#include "platform/dbus/session_bus_link.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <stdexcept>

namespace kx {

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString notifierAppName = QStringLiteral("KORVANTA");

}  // namespace

struct FreedesktopNotifier::Bus : SessionBusLink {
    explicit Bus(const QString& address) : SessionBusLink(address, QStringLiteral("kx-notifications-")) {}
};

FreedesktopNotifier::FreedesktopNotifier(QString busAddress, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>(busAddress)) {}

// Defined here because destroying the unique_ptr needs the complete Bus type.
FreedesktopNotifier::~FreedesktopNotifier() = default;

QCoro::Task<QStringList> FreedesktopNotifier::start(int timeoutMs) {
    if (!m_bus->connection.isConnected())
        throw std::runtime_error("no session bus");
    if (!m_subscribed) {
        // Naming the service makes QtDBus pass on only what its owner sends.
        QDBusConnection& bus = m_bus->connection;
        m_subscribed = bus.connect(notificationsService, notificationsPath, notificationsInterface,
                                   QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
        // The connect stands before the && so that it is made even if the first one failed. The
        // flag ends up true only when both succeeded; otherwise the next start() subscribes again.
        m_subscribed = bus.connect(notificationsService, notificationsPath, notificationsInterface,
                                   QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint))) &&
                       m_subscribed;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                             notificationsInterface, QStringLiteral("GetCapabilities"));
    QPointer<FreedesktopNotifier> self(this);
    const QDBusPendingReply<QStringList> reply = co_await m_bus->connection.asyncCall(call, timeoutMs);
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
    const QStringList capabilities = reply.value();
    if (self)
        self->m_markup = capabilities.contains(QStringLiteral("body-markup"));
    co_return capabilities;
}

QCoro::Task<> FreedesktopNotifier::show(quint32 ourId, QString body) {
    if (!m_bus->connection.isConnected())
        throw std::runtime_error("no session bus");
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsInterface,
                                                       QStringLiteral("Notify"));
    // The second argument names the notification to replace: the service's last id for ours, or 0
    // for a new one. Actions come as pairs of key and label, and -1 leaves the display time to the
    // service.
    call << notifierAppName << static_cast<uint>(m_serverIdOf.value(ourId, 0)) << QString() << notifierAppName
         << (m_markup ? body.toHtmlEscaped() : body)
         << QStringList{QStringLiteral("default"), notifierAppName} << QVariantMap() << -1;
    QPointer<FreedesktopNotifier> self(this);
    const QDBusPendingReply<uint> reply = co_await m_bus->connection.asyncCall(call);
    if (reply.isError())
        throw std::runtime_error(reply.error().message().toStdString());
    if (!self)
        co_return;
    const quint32 serverId = reply.value();
    // The service may answer with a new id. If ours is 7 and its id went from 41 to 42, the entry
    // for 41 is removed, so a late signal for 41 cannot touch 7.
    if (const auto old = self->m_serverIdOf.constFind(ourId); old != self->m_serverIdOf.cend() && *old != serverId)
        self->m_ourIdOf.remove(*old);
    self->m_serverIdOf.insert(ourId, serverId);
    self->m_ourIdOf.insert(serverId, ourId);
}

void FreedesktopNotifier::actionInvoked(uint serverId, const QString& action) {
    const auto ours = m_ourIdOf.constFind(serverId);
    if (ours == m_ourIdOf.cend() || action != QStringLiteral("default") || !onActivated)
        return;
    try {
        onActivated(*ours);
    } catch (...) {
        // a click that fails to route leaves the app as it was
    }
}

void FreedesktopNotifier::notificationClosed(uint serverId, uint) {
    const auto ours = m_ourIdOf.constFind(serverId);
    if (ours == m_ourIdOf.cend())
        return;
    // The forward entry goes first, because erase() invalidates the iterator that our id is read
    // through. The next show() for this id then sends 0 and opens a new notification.
    m_serverIdOf.remove(*ours);
    m_ourIdOf.erase(ours);
}

}  // namespace kx
