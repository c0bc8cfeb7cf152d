/*
 * Turns display capabilities into readable text and request JSON, lowers them after a decode
 * failure, and supplies a fixed default set through a provider.
 */
#include "core/player/display_caps.h"

namespace kx {

namespace {

QString displayCapsFlag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString DisplayCaps::toString() const {
    // The three-string arg fills %1 to %3 in one pass; each later call fills the lowest number
    // left, so the calls must follow the placeholder order.
    return QStringLiteral(
               "DisplayCaps(hdr10: %1, dolbyVision: %2, hevcMain10_4k: %3, maxHeight: %4, "
               "desktopHdrOutput: %5, maxRefreshHz: %6)")
        .arg(displayCapsFlag(hdr10), displayCapsFlag(dolbyVision), displayCapsFlag(hevcMain10_4k))
        .arg(maxHeight)
        .arg(displayCapsFlag(desktopHdrOutput))
        .arg(maxRefreshHz);
}

QJsonObject DisplayCaps::toApiJson() const {
    return {{QStringLiteral("dolbyVision"), dolbyVision}, {QStringLiteral("hdr"), hdr10}};
}

DisplayCaps DisplayCaps::withDecodeLimit() const {
    DisplayCaps limited;
    // Zero means no limit, so it must not pass through: 0 and 2160 both become 1080, while 720
    // stays 720.
    limited.maxHeight = maxHeight >= 1 && maxHeight <= 1079 ? maxHeight : 1080;
    return limited;
}

QCoro::Task<DisplayCaps> StaticDisplayCapsProvider::read() const {
    co_return m_caps;
}

const Provider<std::shared_ptr<const DisplayCapsProvider>> displayCapsSourceProvider(
    "displayCapsSourceProvider", [](Ref&) -> std::shared_ptr<const DisplayCapsProvider> {
        DisplayCaps caps;
        caps.hevcMain10_4k = true;
        caps.maxHeight = 2160;
        return std::make_shared<StaticDisplayCapsProvider>(caps);
    });

}  // namespace kx
