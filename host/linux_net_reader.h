// Reads the network path from the kernel's tables: the interfaces that carry a default
// route (IPv4 or IPv6) and are up, each classed as Wi-Fi (a wireless device), cellular
// (a WWAN device), Ethernet (any other Ethernet-type link) or other.
#pragma once

#include "net_path.h"

#include <QString>

#include <optional>

namespace korvanta_host {

struct NetRoots {
    QString sysClassNet = QStringLiteral("/sys/class/net");
    QString procNet = QStringLiteral("/proc/net");
};

// NetworkManager's metered values (its NMMetered enumeration).
enum class NmMetered : unsigned { unknown = 0, yes = 1, no = 2, guessYes = 3, guessNo = 4 };

// A path on cellular, or one that NetworkManager calls metered, is expensive. Nothing
// here is constrained: Linux has no low-data mode to report.
NetPath readNetPath(const NetRoots& roots, std::optional<NmMetered> metered);

}  // namespace korvanta_host
