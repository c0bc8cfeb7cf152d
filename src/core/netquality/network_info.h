// The network the device is on: its kind and whether data on it costs money.
#pragma once

#include "core/netquality/net_kind.h"

#include <QString>

namespace kx {

struct NetworkInfo {
    NetKind kind = NetKind::none;
    bool metered = false;

    // No connection: always this value.
    static constexpr NetworkInfo noConnection() { return {NetKind::none, false}; }

    bool operator==(const NetworkInfo&) const = default;
    // "NetworkInfo(NetKind.wifi, metered: false)"
    QString toString() const;
};

}  // namespace kx
