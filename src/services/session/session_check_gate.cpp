/*
 * Supplies the completion that holds back the first session check: completed from the start by
 * default, or completed by the first configuration state that is no longer loading, a failure
 * included.
 */
#include "services/session/session_check_gate.h"

#include "core/config/app_config_provider.h"

namespace kx {

const Provider<std::shared_ptr<Completion>> sessionCheckGateProvider("sessionCheckGateProvider",
                                                                     [](Ref&) { return Completion::completed(); });

std::shared_ptr<Completion> sessionCheckGateOfConfig(Ref& ref) {
    auto gate = Completion::make();
    auto opened = [gate](const AsyncValue<LoadedConfig>& config) {
        // Later configuration changes are ignored, as the gate opens once.
        if (!config.isLoading() && !gate->isCompleted())
            gate->complete();
    };
    auto subscription =
        std::make_shared<ProviderSubscription>(ref.container().listen(appConfigProvider, opened, true));
    ref.onDispose([subscription] { subscription->reset(); });
    return gate;
}

}  // namespace kx
