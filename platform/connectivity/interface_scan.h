// The connection types read straight from the network interfaces, for when no network
// service can be asked: every interface that is up and running, loopback left out.
#pragma once

#include "platform/connectivity/connectivity_monitor.h"

#include <QList>
#include <QString>

namespace kx {

// One interface's type: Wi-Fi when its folder under `sysClassNet` has "wireless",
// mobile when its "uevent" says DEVTYPE=wwan, Ethernet for other Ethernet links, else
// other.
ConnectionType scannedInterfaceType(const QString& sysClassNet, const QString& name, bool ethernetLink);

// The types of the live interfaces, sorted, each once; [none] when there is none.
QList<ConnectionType> scanNetworkInterfaces(const QString& sysClassNet = QStringLiteral("/sys/class/net"));

}  // namespace kx
