// Finds a program on a search path without running a helper program.
#pragma once

#include <QString>

#include <optional>

namespace kx {

// The first executable file named `name` in the ":"-separated folders of `searchPath`;
// none when the path is empty or no folder holds one.
std::optional<QString> findProgramOnSearchPath(const QString& name, const QString& searchPath);

}  // namespace kx
