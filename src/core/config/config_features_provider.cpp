#include "core/config/config_features_provider.h"

#include "core/config/app_config_provider.h"

namespace kx {

const Provider<std::optional<ConfigFeatures>> configFeaturesProvider(
    "configFeaturesProvider", [](Ref& ref) -> std::optional<ConfigFeatures> {
        // A refresh keeps the configuration held until a newer one replaces it.
        const AsyncValue<LoadedConfig> state = ref.watch(appConfigProvider);
        if (!state.hasValue())
            return std::nullopt;
        return state.value().config.features;
    });

}  // namespace kx
