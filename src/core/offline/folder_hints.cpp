#include "core/offline/folder_hints.h"

#include "core/offline/win_paths.h"

#include <QtGlobal>

namespace kx {

std::optional<QString> macMoviesDir() {
    const QString home = qEnvironmentVariable("HOME").trimmed();
    if (home.isEmpty())
        return std::nullopt;
    return joinWinPath(home, QStringLiteral("Movies"));
}

FolderHints macFolderHints() {
    // The chooser takes no folder from the hints: it starts from the saved one.
    return FolderHints{};
}

}  // namespace kx
