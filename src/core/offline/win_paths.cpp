/*
 * Compares and joins folder paths purely as text, through one normalised form and without looking
 * at the disk.
 */
#include "core/offline/win_paths.h"

namespace kx {

QString normalizeWinDir(const QString& folder) {
    QString dir = folder.trimmed();
    // The size check stops at one character: "a//" becomes "a", and "//" becomes "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString joinWinPath(const QString& folder, const QString& name) {
    QString dir = normalizeWinDir(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + name;
}

bool sameWinDir(const QString& a, const QString& b) {
    return normalizeWinDir(a).toLower() == normalizeWinDir(b).toLower();
}

}  // namespace kx
