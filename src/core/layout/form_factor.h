// Device kinds, layouts and the host operating system, with their providers, and the
// rule that picks the layout from the device kind and the window width.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>
#include <string_view>

// GNU modes (and moc's predefined macros) define `linux` as 1, which would break the
// HostOs value of that name.
#ifdef linux
#undef linux
#endif

namespace kx {

// Order is relied on: the first value is the phone kind, the second the TV kind.
enum class DeviceKind { phone, tv, desktop };
// Screens compare layouts by value and by this order.
enum class AppLayout { phone, tv, desktop };
// Only ios, macos and linux are named by the logic; a desktop host that is neither
// macos nor linux counts as Windows.
enum class HostOs { android, ios, macos, windows, linux };

QString toString(DeviceKind kind);  // "DeviceKind.desktop"
QString toString(AppLayout layout);  // "AppLayout.desktop"
QString toString(HostOs os);         // "HostOs.macos"

// The host operating system of the running build: this desktop build is the macOS one.
constexpr HostOs hostOsOf() {
    return HostOs::macos;
}

// Window widths (logical pixels) from which the desktop layout is used.
inline constexpr double desktopMinWidth = 720;
inline constexpr double tabletDesktopMinWidth = 1000;

// The layout named exactly "phone", "tv" or "desktop"; none for any other text.
std::optional<AppLayout> layoutNamed(std::string_view name);
// The layout the build forces (the KORVANTA_FORCED_LAYOUT setting, or in a build with
// tests the environment variable of that name); none when empty or naming no layout.
std::optional<AppLayout> forcedLayout();

// The layout for a device kind, tablet flag and window width: a forced layout wins;
// TV devices get the TV layout; tablets the desktop layout from 1000 wide, other
// phones the phone layout; desktops the desktop layout from 720 wide. A width that is
// not a number reaches no threshold.
AppLayout resolveLayout(DeviceKind kind, bool isTablet, double width, std::optional<AppLayout> forced);
// The same with the build's forced layout.
AppLayout resolveLayout(DeviceKind kind, bool isTablet, double width);
// The layout from the width alone (desktop from 720), for when the device is unknown.
AppLayout widthOnlyLayout(double width);

// The layout for a window width, watching the device kind and the tablet flag.
AppLayout currentLayout(Ref& ref, double width);

extern const Provider<DeviceKind> deviceKindProvider;
extern const Provider<bool> isTabletProvider;
extern const Provider<HostOs> hostOsProvider;
// Whether buying VIP inside the app is hidden: only on iOS.
extern const Provider<bool> hidesInAppPurchaseProvider;
// Whether the built-in libmpv player plays video: on desktops, and on iOS.
extern const Provider<bool> usesMpvPlayerProvider;

constexpr bool isIosNoPurchaseBuild() {
    return hostOsOf() == HostOs::ios;
}

// The VIP upsell text: `ios` on an iOS build without purchases, else `text`.
QString vipUpsellText(const QString& text,
                      const QString& ios = QStringLiteral("Tập này dành cho tài khoản VIP"));
// The note shown where VIP cannot be bought in the app.
QString vipPaymentsClosedNote(HostOs host);

}  // namespace kx
