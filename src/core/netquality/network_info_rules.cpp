#include "core/netquality/network_info_rules.h"

#include <algorithm>

namespace kx {

NetKind netKindFromConnectivity(const QList<ConnectionType>& types) {
    const auto has = [&types](ConnectionType type) { return types.contains(type); };
    if (std::all_of(types.begin(), types.end(), [](ConnectionType type) { return type == ConnectionType::none; }))
        return NetKind::none;
    if (has(ConnectionType::wifi))
        return NetKind::wifi;
    if (has(ConnectionType::ethernet))
        return NetKind::ethernet;
    if (has(ConnectionType::mobile))
        return NetKind::cellular;
    return NetKind::other;
}

NetworkInfo combineNetworkInfo(NetKind kind, const std::optional<PlatformNetState>& reading) {
    if (kind == NetKind::none)
        return NetworkInfo::noConnection();
    if (kind == NetKind::other && reading && reading->kind && *reading->kind != NetKind::none)
        kind = *reading->kind;
    const bool metered = reading && reading->metered ? *reading->metered : kind == NetKind::cellular;
    return {kind, metered};
}

}  // namespace kx
