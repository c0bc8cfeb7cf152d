/*
 * Provides one shared platform object, created on first read, that reports no native HDR layer.
 */
#include "services/player/desktop_hdr/desktop_hdr_platform.h"

namespace kx {

const Provider<std::shared_ptr<const DesktopHdrPlatform>> desktopHdrPlatformProvider(
    QStringLiteral("desktopHdrPlatformProvider"),
    [](Ref&) -> std::shared_ptr<const DesktopHdrPlatform> {
        static const auto unsupported = std::make_shared<const UnsupportedDesktopHdrPlatform>();
        return unsupported;
    });

}  // namespace kx
