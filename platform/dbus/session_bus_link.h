// The session bus, or a private bus at an address (tests): a private connection gets a
// name of its own and is closed when this goes.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace kx {

struct SessionBusLink {
    // `address` empty: the session bus. `namePrefix` starts the private connection's name.
    SessionBusLink(const QString& address, const QString& namePrefix);
    ~SessionBusLink();
    SessionBusLink(const SessionBusLink&) = delete;
    SessionBusLink& operator=(const SessionBusLink&) = delete;

    QDBusConnection connection;
    QString privateName;  // set when this opened its own connection
};

}  // namespace kx
