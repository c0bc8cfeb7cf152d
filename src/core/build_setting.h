// A build-time setting as the running program sees it. Builds with tests also take the
// setting from the environment variable of the same name when it is set, so that one
// such build also runs against a stand-in service started at run time (as they take
// KORVANTA_FORCED_LAYOUT); every other build reads the built-in value only.
#pragma once

#include <QString>

namespace kx {

// `name` is the setting's CMake name (KORVANTA_SERVICE_ORIGIN), `builtIn` its value in
// this build.
QString buildSetting(const char* name, const char* builtIn);

}  // namespace kx
