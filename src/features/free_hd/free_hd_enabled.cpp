#include "features/free_hd/free_hd_enabled.h"

#include "core/config/config_features_provider.h"
#include "core/layout/form_factor.h"

namespace kx {

const NotifierProvider<FreeHdOffLatch> freeHdOffProvider("freeHdOffProvider");

const Provider<bool> freeHdEnabledProvider("freeHdEnabledProvider", [](Ref& ref) {
    if (ref.watch(freeHdOffProvider))
        return false;
    if (ref.watch(deviceKindProvider) == DeviceKind::tv)
        return false;
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features ? features->hoatHinh : ConfigFeatures{}.hoatHinh;
});

}  // namespace kx
