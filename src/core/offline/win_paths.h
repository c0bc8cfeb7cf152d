// Folder texts as the desktop download settings keep them.
#pragma once

#include <QString>

namespace kx {

// Trimmed of surrounding spaces and of trailing "/" characters; a lone "/" stays.
QString normalizeWinDir(const QString& folder);

// The normalised folder, a "/" unless it already ends with one, and the name.
QString joinWinPath(const QString& folder, const QString& name);

// The same folder once both are normalised, ignoring letter case.
bool sameWinDir(const QString& a, const QString& b);

}  // namespace kx
