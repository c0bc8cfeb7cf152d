// How the network information is worked out from the connectivity monitor's list and
// the platform probe's reading.
#pragma once

#include "core/netquality/network_info.h"
#include "core/netquality/platform_net_probe.h"
#include "platform/connectivity/connectivity_monitor.h"

#include <QList>

#include <optional>

namespace kx {

// None for an empty list or one of only "none"; else Wi-Fi over Ethernet over mobile;
// anything else (Bluetooth, VPN, other) is other.
NetKind netKindFromConnectivity(const QList<ConnectionType>& types);

// The monitor's kind with the probe's reading: the reading names the kind only where the
// monitor says other, and its metered flag wins; without one, only mobile data is
// metered. No connection stays no connection.
NetworkInfo combineNetworkInfo(NetKind kind, const std::optional<PlatformNetState>& reading);

}  // namespace kx
