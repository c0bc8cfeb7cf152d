#include "platform/host_info/host_info.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace kx {

bool parseVersionNumbers(const QString& text, int& major, int& minor, int& patch) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{1,9}))?(?:\\.(\\d{1,9}))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    major = match.captured(1).toInt();
    minor = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    patch = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    return true;
}

HostInfo currentHostInfo() {
    HostInfo info;
    info.computerName = QSysInfo::machineHostName();
    const QString product = QSysInfo::productType();
    if (product != QLatin1String("unknown")
        && parseVersionNumbers(QSysInfo::productVersion(), info.osMajor, info.osMinor, info.osPatch)) {
        info.osName = product.left(1).toUpper() + product.mid(1);
        return info;
    }
    // Rolling or unknown distributions have no version of their own: the kernel's stands in.
    info.osName = QSysInfo::kernelType().left(1).toUpper() + QSysInfo::kernelType().mid(1);
    if (!parseVersionNumbers(QSysInfo::kernelVersion(), info.osMajor, info.osMinor, info.osPatch))
        info.osMajor = info.osMinor = info.osPatch = 0;
    return info;
}

}  // namespace kx
