/*
 * Extracts the drive or network share from a folder path by pattern alone, without touching the
 * disk, and reads the system drive from the environment.
 */
#include "features/downloads/win_disk_space.h"

#include <QRegularExpression>

namespace kx {

namespace {

const QRegularExpression& winDriveLetterRe() {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]):"));
    return re;
}

const QRegularExpression& winUncRe() {
    // Both a server and a share name are required, so "//srv" alone gives no drive. Either slash
    // is accepted, even mixed.
    static const QRegularExpression re(QStringLiteral("^[\\\\/]{2}([^\\\\/]+)[\\\\/]+([^\\\\/]+)"));
    return re;
}

}  // namespace

std::optional<QString> driveOf(const QString& path) {
    const QRegularExpressionMatch letter = winDriveLetterRe().match(path);
    if (letter.hasMatch())
        return letter.captured(1).toUpper() + QLatin1Char(':');
    const QRegularExpressionMatch unc = winUncRe().match(path);
    if (unc.hasMatch())
        return QStringLiteral("\\\\") + unc.captured(1) + QLatin1Char('\\') + unc.captured(2);
    return std::nullopt;
}

QString systemDrive() {
    const QString drive = qEnvironmentVariable("SystemDrive");
    return (drive.isEmpty() ? QStringLiteral("C:") : drive).toUpper();
}

}  // namespace kx
