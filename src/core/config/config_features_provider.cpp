#include "core/config/config_features_provider.h"

namespace kx {

const Provider<std::optional<ConfigFeatures>> configFeaturesProvider(
    "configFeaturesProvider", [](Ref&) -> std::optional<ConfigFeatures> { return std::nullopt; });

}  // namespace kx
