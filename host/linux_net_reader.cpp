/*
 * Works out the network path by combining the route tables with per-device files. Interfaces
 * holding a default route are gathered first as a set, so one with both an IPv4 and an IPv6 route
 * is looked at once; each is then dropped if it is missing or down, and otherwise adds its kind to
 * the result. Files are read afresh on every call and no state is kept between calls.
 */
#include "linux_net_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace korvanta_host {

namespace {

constexpr unsigned routeUp = 0x0001;
constexpr unsigned routeReject = 0x0200;
constexpr int arphrdEther = 1;

QString readText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty text as an empty one, so callers need no
    // error path.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

QStringList dataLines(const QString& path) {
    return readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
// /proc/net/ipv6_route: dest plen src splen nexthop metric refcnt use flags iface
QSet<QString> defaultRouteInterfaces(const QString& procNet) {
    QSet<QString> names;
    const QStringList v4 = dataLines(procNet + QStringLiteral("/route"));
    // Row 0 is the table's heading; the IPv6 table has none, so its loop takes every line.
    for (qsizetype i = 1; i < v4.size(); ++i) {
        const QStringList f = v4[i].simplified().split(QLatin1Char(' '));
        if (f.size() < 8)
            continue;
        const unsigned flags = f[3].toUInt(nullptr, 16);
        if (f[1] == QLatin1String("00000000") && f[7] == QLatin1String("00000000") && (flags & routeUp) &&
            !(flags & routeReject))
            names.insert(f[0]);
    }
    for (const QString& line : dataLines(procNet + QStringLiteral("/ipv6_route"))) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 10)
            continue;
        const unsigned flags = f[8].toUInt(nullptr, 16);
        if (f[0] == QString(32, QLatin1Char('0')) && f[1] == QLatin1String("00") && (flags & routeUp) &&
            !(flags & routeReject))
            names.insert(f[9]);
    }
    names.remove(QStringLiteral("lo"));
    return names;
}

bool isUp(const QString& device) {
    const QString state = readText(device + QStringLiteral("/operstate"));
    if (state == QLatin1String("up"))
        return true;
    // Point-to-point and tunnel links often report "unknown"; their carrier tells.
    return state == QLatin1String("unknown") && readText(device + QStringLiteral("/carrier")) != QLatin1String("0");
}

QString deviceType(const QString& device) {
    for (const QString& line : dataLines(device + QStringLiteral("/uevent"))) {
        if (line.startsWith(QLatin1String("DEVTYPE=")))
            return line.mid(8);
    }
    return {};
}

}  // namespace

NetPath readNetPath(const NetRoots& roots, std::optional<NmMetered> metered) {
    NetPath path;
    for (const QString& name : defaultRouteInterfaces(roots.procNet)) {
        // The name comes from a kernel table; it still must not walk out of the folder.
        if (name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            continue;
        const QString device = roots.sysClassNet + QLatin1Char('/') + name;
        if (!QFileInfo(device).isDir() || !isUp(device))
            continue;
        path.satisfied = true;
        const QString type = deviceType(device);
        // Wi-Fi is tested before the link type, because wireless devices usually report the
        // Ethernet type as well. Kinds add up over interfaces; one that matches none, such as a
        // tunnel, leaves only satisfied set.
        if (type == QLatin1String("wlan") || QFileInfo::exists(device + QStringLiteral("/wireless")) ||
            QFileInfo::exists(device + QStringLiteral("/phy80211")))
            path.usesWifi = true;
        else if (type == QLatin1String("wwan"))
            path.usesCellular = true;
        else if (readText(device + QStringLiteral("/type")).toInt() == arphrdEther)
            path.usesEthernet = true;
    }
    // An empty metered equals none of the values, so without an answer only cellular makes the
    // path expensive.
    path.expensive = path.usesCellular || metered == NmMetered::yes || metered == NmMetered::guessYes;
    path.constrained = false;
    return path;
}

}  // namespace korvanta_host
