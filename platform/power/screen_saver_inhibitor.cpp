/*
 * Holds off the screen saver with a cookie obtained over D-Bus, without waiting for replies.
 * setInhibited() records the wish in m_wanted, inhibit() asks for a cookie and uninhibit() gives
 * it back. The wish may change while a request is under way, so the reply handler checks it again
 * and returns the cookie at once if it is no longer wanted.
 */
#include "platform/power/screen_saver_inhibitor.h"

#include "platform/dbus/session_bus_link.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace kx {

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

}  // namespace

struct ScreenSaverInhibitor::Bus : SessionBusLink {
    explicit Bus(const QString& address) : SessionBusLink(address, QStringLiteral("kx-screen-saver-")) {}
};

ScreenSaverInhibitor::ScreenSaverInhibitor(QString reason, QString busAddress, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<Bus>(busAddress)), m_reason(std::move(reason)) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    m_wanted = false;
    uninhibit();
}

void ScreenSaverInhibitor::setInhibited(bool inhibited) {
    if (m_wanted == inhibited)
        return;
    m_wanted = inhibited;
    if (inhibited)
        inhibit();
    else
        uninhibit();
}

void ScreenSaverInhibitor::inhibit() {
    // At most one cookie is held or asked for. Switching off and on again during a pending call
    // sends no second Inhibit; the reply on its way serves the new wish.
    if (m_cookie || m_asking || !m_bus->connection.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface, QStringLiteral("Inhibit"));
    const QString application =
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("KORVANTA") : QCoreApplication::applicationName();
    call << application << m_reason;
    m_asking = true;
    // As child and context object, this inhibitor ends the watcher with itself, so the handler
    // cannot run on a destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(m_bus->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        m_asking = false;
        const QDBusPendingReply<unsigned> reply = *finished;
        if (reply.isError())
            return;  // no screen saver service: nothing to keep awake
        m_cookie = reply.value();
        if (!m_wanted)
            uninhibit();  // playing stopped while the call was on its way
    });
}

void ScreenSaverInhibitor::uninhibit() {
    if (!m_cookie)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath, screenSaverInterface,
                                                       QStringLiteral("UnInhibit"));
    call << *m_cookie;
    // Cleared before sending, so a further call finds nothing to give back.
    m_cookie.reset();
    m_bus->connection.call(call, QDBus::NoBlock);
}

}  // namespace kx
