#include "core/netquality/network_info.h"

namespace kx {

QString NetworkInfo::toString() const {
    return QStringLiteral("NetworkInfo(%1, metered: %2)")
        .arg(kx::toString(kind), metered ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace kx
