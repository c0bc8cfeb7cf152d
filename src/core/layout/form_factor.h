// Device kinds, layouts and the host operating system, with their providers.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

// Some preprocessors (moc's among them) predefine the legacy macro `linux`, which would
// turn the enumerator below into a number.
#ifdef linux
#undef linux
#endif

namespace kx {

// Order is relied on: the first value is the phone kind, the second the TV kind.
enum class DeviceKind { phone, tv, desktop };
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

extern const Provider<DeviceKind> deviceKindProvider;
extern const Provider<bool> isTabletProvider;
extern const Provider<HostOs> hostOsProvider;

}  // namespace kx
