/*
 * Brings a list of connection types into one form, so that equal sets compare equal.
 */
#include "platform/connectivity/connectivity_monitor.h"

#include <algorithm>

namespace kx {

QList<ConnectionType> normalizedConnectionTypes(QList<ConnectionType> types) {
    // std::unique removes only adjacent duplicates, so sorting comes first: {vpn, wifi, vpn}
    // becomes {wifi, vpn}.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    if (types.isEmpty())
        types.append(ConnectionType::none);
    return types;
}

}  // namespace kx
