// The configuration the app runs on, as the configuration holder gives it.
#pragma once

#include "core/config/app_config.h"

namespace kx {

struct LoadedConfig {
    AppConfig config;

    bool operator==(const LoadedConfig&) const = default;
};

}  // namespace kx
