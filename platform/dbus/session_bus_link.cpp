/*
 * Opens a private bus connection when an address is given and otherwise borrows Qt's shared
 * session connection, which the destructor leaves open.
 */
#include "platform/dbus/session_bus_link.h"

#include <QUuid>

namespace kx {

SessionBusLink::SessionBusLink(const QString& address, const QString& namePrefix)
    : connection(address.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(QString())) {
    if (!address.isEmpty()) {
        // The random part keeps two links with the same prefix from sharing, and closing, one
        // connection.
        privateName = namePrefix + QUuid::createUuid().toString(QUuid::Id128);
        connection = QDBusConnection::connectToBus(address, privateName);
    }
}

SessionBusLink::~SessionBusLink() {
    if (!privateName.isEmpty())
        QDBusConnection::disconnectFromBus(privateName);
}

}  // namespace kx
