// The loaded configuration's feature switches, for views that only need those: they
// change only when the switches do, not on every refresh of the configuration.
#pragma once

#include "core/config/app_config.h"
#include "platform/provider/provider.h"

#include <optional>

namespace kx {

// None while no configuration is loaded (callers then use the switches' defaults).
extern const Provider<std::optional<ConfigFeatures>> configFeaturesProvider;

}  // namespace kx
