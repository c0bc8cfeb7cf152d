/*
 * Combines two watched providers into one value that follows both; absent features count as shop
 * off, while free HD needs no fallback here.
 */
#include "app/shell_switches.h"

#include "core/config/config_features_provider.h"
#include "services/free_hd/free_hd_enabled.h"

namespace kx {

const Provider<ShellSwitches> shellSwitchesProvider("shellSwitchesProvider", [](Ref& ref) {
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return ShellSwitches{features ? features->shop : false, ref.watch(freeHdEnabledProvider)};
});

}  // namespace kx
