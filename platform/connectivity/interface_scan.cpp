/*
 * Turns the machine's live network interfaces into a list of connection types. Qt's interface list
 * says which are live and which are Wi-Fi; what Qt does not call Wi-Fi is looked up in its own
 * folder under the given path, with the link kind as the last resort. The list is normalized once
 * at the end.
 */
#include "platform/connectivity/interface_scan.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>

namespace kx {

namespace {

// A folder without a readable uevent counts as not mobile. Whole trimmed lines are compared, so a
// longer value such as DEVTYPE=wwan2 does not match.
bool interfaceScanSaysWwan(const QString& device) {
    QFile uevent(device + QStringLiteral("/uevent"));
    if (!uevent.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = uevent.readAll().split('\n');
    return std::any_of(lines.begin(), lines.end(),
                       [](const QByteArray& line) { return line.trimmed() == "DEVTYPE=wwan"; });
}

}  // namespace

ConnectionType scannedInterfaceType(const QString& sysClassNet, const QString& name, bool ethernetLink) {
    // The name comes from the kernel; it still must not walk out of the folder.
    if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'))) {
        const QString device = sysClassNet + QLatin1Char('/') + name;
        if (QFileInfo::exists(device + QStringLiteral("/wireless")))
            return ConnectionType::wifi;
        if (interfaceScanSaysWwan(device))
            return ConnectionType::mobile;
    }
    // Reached by a refused name too, which is judged by its link kind alone. The folder is asked
    // first because a modem can show up as an Ethernet link: with DEVTYPE=wwan and ethernetLink
    // true the answer is mobile.
    return ethernetLink ? ConnectionType::ethernet : ConnectionType::other;
}

QList<ConnectionType> scanNetworkInterfaces(const QString& sysClassNet) {
    QList<ConnectionType> types;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (interface.type() == QNetworkInterface::Wifi) {
            types.append(ConnectionType::wifi);
            continue;
        }
        types.append(scannedInterfaceType(sysClassNet, interface.name(),
                                          interface.type() == QNetworkInterface::Ethernet));
    }
    return normalizedConnectionTypes(std::move(types));
}

}  // namespace kx
