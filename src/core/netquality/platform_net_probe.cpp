/*
 * Formats one reading as text, writing an absent value as "null" so that unknown stays distinct
 * from a metered value of false.
 */
#include "core/netquality/platform_net_probe.h"

namespace kx {

QString PlatformNetState::toString() const {
    const QString flag =
        metered ? (*metered ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
    const QString kindText = kind ? kx::toString(*kind) : QStringLiteral("null");
    return QStringLiteral("PlatformNetState(metered: %1, kind: %2)").arg(flag, kindText);
}

}  // namespace kx
