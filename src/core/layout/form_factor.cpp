#include "core/layout/form_factor.h"

namespace kx {

QString toString(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::phone: return QStringLiteral("DeviceKind.phone");
    case DeviceKind::tv: return QStringLiteral("DeviceKind.tv");
    case DeviceKind::desktop: return QStringLiteral("DeviceKind.desktop");
    }
    return {};
}

QString toString(AppLayout layout) {
    switch (layout) {
    case AppLayout::phone: return QStringLiteral("AppLayout.phone");
    case AppLayout::tv: return QStringLiteral("AppLayout.tv");
    case AppLayout::desktop: return QStringLiteral("AppLayout.desktop");
    }
    return {};
}

QString toString(HostOs os) {
    switch (os) {
    case HostOs::android: return QStringLiteral("HostOs.android");
    case HostOs::ios: return QStringLiteral("HostOs.ios");
    case HostOs::macos: return QStringLiteral("HostOs.macos");
    case HostOs::windows: return QStringLiteral("HostOs.windows");
    case HostOs::linux: return QStringLiteral("HostOs.linux");
    }
    return {};
}

const Provider<DeviceKind> deviceKindProvider = Provider<DeviceKind>::mustOverride(QStringLiteral("deviceKindProvider"));

const Provider<bool> isTabletProvider("isTabletProvider", [](Ref&) { return false; });

const Provider<HostOs> hostOsProvider("hostOsProvider", [](Ref&) { return hostOsOf(); });

}  // namespace kx
