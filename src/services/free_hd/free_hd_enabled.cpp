/*
 * Decides whether the section is offered by asking three sources in order: the latch, the device
 * kind, then the configuration flag. The first two can only close the section, so a configuration
 * that says on cannot override them.
 */
#include "services/free_hd/free_hd_enabled.h"

#include "core/config/config_features_provider.h"
#include "core/layout/form_factor.h"

namespace kx {

namespace {

bool freeHdOnTv(Ref& ref) {
    try {
        return ref.watch(deviceKindProvider) == DeviceKind::tv;
    } catch (const ProviderNotOverridden&) {
        return false;
    }
}

}  // namespace

const NotifierProvider<FreeHdLatch> freeHdOffProvider("freeHdOffProvider");

const Provider<bool> freeHdEnabledProvider("freeHdEnabledProvider", [](Ref& ref) {
    // While this returns early, neither the device kind nor the configuration is watched.
    if (ref.watch(freeHdOffProvider))
        return false;
    if (freeHdOnTv(ref))
        return false;
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    // The "hoatHinh" flag, read as the configuration reads every flag (absent: on).
    return features ? features->hoatHinh : true;
});

}  // namespace kx
