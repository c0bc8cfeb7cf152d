/*
 * Chooses between the environment and the built-in text; a variable set to nothing still counts as
 * set.
 */
#include "core/build_setting.h"

#include "build_settings.h"

#include <QtGlobal>

namespace kx {

QString buildSetting(const char* name, const char* builtIn) {
    if constexpr (build::settingsFromEnvironment) {
        if (qEnvironmentVariableIsSet(name))
            return qEnvironmentVariable(name);
    }
    return QString::fromUtf8(builtIn);
}

}  // namespace kx
