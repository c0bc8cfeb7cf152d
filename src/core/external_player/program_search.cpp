#include "core/external_player/program_search.h"

#include <QStandardPaths>
#include <QStringList>

namespace kx {

std::optional<QString> findProgramOnSearchPath(const QString& name, const QString& searchPath) {
    QStringList folders;
    for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries would depend on the current folder: skip them.
        if (folder.startsWith(QLatin1Char('/')))
            folders.append(folder);
    }
    // An empty list would make the lookup fall back to the process's own PATH.
    if (folders.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString found = QStandardPaths::findExecutable(name, folders);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

}  // namespace kx
