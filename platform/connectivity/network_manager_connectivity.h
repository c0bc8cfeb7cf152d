// The connectivity monitor of this system: NetworkManager on the system bus (the type of
// each activated connection, followed through its property changes), and while
// NetworkManager is not on the bus, a scan of the network interfaces every 5 seconds.
// Every call to the bus is asynchronous.
#pragma once

#include "platform/connectivity/connectivity_monitor.h"

#include <QString>

#include <memory>
#include <optional>

namespace kx {

// The kind of one of NetworkManager's connection types ("802-11-wireless", "gsm", ...);
// nothing for the loopback, which is no network.
std::optional<ConnectionType> connectionTypeFromNetworkManager(const QString& type);

// The one monitor of the app, watching from its first use on; never disposed.
std::shared_ptr<ConnectivityMonitor> systemConnectivityMonitor();

}  // namespace kx
