/*
 * Gathers the computer's name and system version, each from a preferred source with a second one
 * behind it. The name comes from the machine-info file, else the host name; the version comes from
 * the distribution, else the kernel. The two parsers work on given text alone and touch no system
 * state.
 */
#include "platform/host_info/host_info.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace kx {

bool parseVersionNumbers(const QString& text, int& major, int& minor, int& patch) {
    // Nine digits at most keep each number within an int. "12.11" gives 12, 11, 0; on no match the
    // caller's three values stay untouched.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})(?:\\.(\\d{1,9}))?(?:\\.(\\d{1,9}))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    major = match.captured(1).toInt();
    minor = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    patch = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    return true;
}

QString prettyHostNameFrom(const QByteArray& machineInfo) {
    for (const QByteArray& raw : machineInfo.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("PRETTY_HOSTNAME="))
            continue;
        // sizeof counts the literal's closing null, so 17 - 1 skips the key's 16 characters.
        QString value = QString::fromUtf8(line.mid(int(sizeof("PRETTY_HOSTNAME=")) - 1));
        // The size check keeps a lone quote from matching itself as both opening and closing
        // quote.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
            const QChar quote = value.front();
            value = value.mid(1, value.size() - 2);
            // Inside double quotes a backslash keeps the next character as it is.
            if (quote == u'"')
                value.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        }
        return value.trimmed();
    }
    return {};
}

HostInfo currentHostInfo() {
    HostInfo info;
    // The name the system shows for the computer, as on a desktop's "about" page.
    QFile machineInfo(QStringLiteral("/etc/machine-info"));
    // A file that cannot be opened leaves the name empty, which leads to the host name below.
    if (machineInfo.open(QIODevice::ReadOnly))
        info.computerName = prettyHostNameFrom(machineInfo.read(64 * 1024));
    if (info.computerName.isEmpty())
        info.computerName = QSysInfo::machineHostName();
    const QString product = QSysInfo::productType();
    // A known distribution whose version does not start with a number also goes on to the kernel.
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
