// Drive names of desktop folder paths, and the desktop's default disk-space source.
#pragma once

#include "features/downloads/download_services.h"

#include <QString>

#include <optional>

namespace kx {

// The default source of the desktop downloads view: it never knows the space.
using WindowsDiskSpace = UnknownDiskSpace;

// "D:" for "d:/phim"; "\\srv\share" for "//srv/share/phim" (as written); none for a path
// with neither, such as "/home/u".
std::optional<QString> driveOf(const QString& path);

// SystemDrive, or "C:" when unset; upper-cased.
QString systemDrive();

}  // namespace kx
