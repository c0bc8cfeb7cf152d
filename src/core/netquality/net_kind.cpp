#include "core/netquality/net_kind.h"

namespace kx {

QString netKindName(NetKind kind) {
    switch (kind) {
    case NetKind::wifi:
        return QStringLiteral("wifi");
    case NetKind::ethernet:
        return QStringLiteral("ethernet");
    case NetKind::cellular:
        return QStringLiteral("cellular");
    case NetKind::other:
        return QStringLiteral("other");
    case NetKind::none:
        break;
    }
    return QStringLiteral("none");
}

QString netKindKey(NetKind kind) {
    return netKindName(kind);
}

QString toString(NetKind kind) {
    return QStringLiteral("NetKind.") + netKindName(kind);
}

}  // namespace kx
