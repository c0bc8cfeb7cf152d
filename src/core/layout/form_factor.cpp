#include "core/layout/form_factor.h"

#include "build_settings.h"

#include <QByteArray>
#include <QtGlobal>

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

std::optional<AppLayout> layoutNamed(std::string_view name) {
    if (name == "phone")
        return AppLayout::phone;
    if (name == "tv")
        return AppLayout::tv;
    if (name == "desktop")
        return AppLayout::desktop;
    return std::nullopt;
}

std::optional<AppLayout> forcedLayout() {
    static const std::optional<AppLayout> forced = []() -> std::optional<AppLayout> {
        if constexpr (build::layoutFromEnvironment) {
            const QByteArray named = qgetenv("KORVANTA_FORCED_LAYOUT");
            if (!named.isEmpty())
                return layoutNamed(named.toStdString());
        }
        return layoutNamed(build::forcedLayout);
    }();
    return forced;
}

AppLayout resolveLayout(DeviceKind kind, bool isTablet, double width, std::optional<AppLayout> forced) {
    if (forced)
        return *forced;
    // Comparisons with NaN are false, so a width that is not a number gives the phone layout.
    switch (kind) {
    case DeviceKind::tv: return AppLayout::tv;
    case DeviceKind::phone:
        return isTablet && width >= tabletDesktopMinWidth ? AppLayout::desktop : AppLayout::phone;
    case DeviceKind::desktop: return widthOnlyLayout(width);
    }
    return AppLayout::phone;
}

AppLayout resolveLayout(DeviceKind kind, bool isTablet, double width) {
    return resolveLayout(kind, isTablet, width, forcedLayout());
}

AppLayout widthOnlyLayout(double width) {
    return width >= desktopMinWidth ? AppLayout::desktop : AppLayout::phone;
}

AppLayout currentLayout(Ref& ref, double width) {
    return resolveLayout(ref.watch(deviceKindProvider), ref.watch(isTabletProvider), width);
}

const Provider<DeviceKind> deviceKindProvider = Provider<DeviceKind>::mustOverride(QStringLiteral("deviceKindProvider"));

const Provider<bool> isTabletProvider("isTabletProvider", [](Ref&) { return false; });

const Provider<HostOs> hostOsProvider("hostOsProvider", [](Ref&) { return hostOsOf(); });

const Provider<bool> hidesInAppPurchaseProvider("hidesInAppPurchaseProvider", [](Ref& ref) {
    return ref.watch(hostOsProvider) == HostOs::ios;
});

const Provider<bool> usesMpvPlayerProvider("usesMpvPlayerProvider", [](Ref& ref) {
    const DeviceKind kind = ref.watch(deviceKindProvider);
    const HostOs host = ref.watch(hostOsProvider);
    return kind == DeviceKind::desktop || host == HostOs::ios;
});

QString vipUpsellText(const QString& text, const QString& ios) {
    return isIosNoPurchaseBuild() ? ios : text;
}

QString vipPaymentsClosedNote(HostOs host) {
    return host == HostOs::ios ? QStringLiteral("Quản lý VIP trên web") : QStringLiteral("Mua VIP trong app sắp mở");
}

}  // namespace kx
