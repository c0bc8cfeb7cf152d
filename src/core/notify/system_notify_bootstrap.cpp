/*
 * Counts constructions in a file-local int and builds the shared instance in a provider factory
 * that needs nothing from its Ref.
 */
#include "core/notify/system_notify_bootstrap.h"

namespace kx {

namespace {
int s_systemNotifyCreated = 0;
}  // namespace

SystemNotifyBootstrap::SystemNotifyBootstrap() {
    ++s_systemNotifyCreated;
}

int SystemNotifyBootstrap::created() {
    return s_systemNotifyCreated;
}

const Provider<std::shared_ptr<SystemNotifyBootstrap>> systemNotifyBootstrapProvider(
    "systemNotifyBootstrapProvider", [](Ref&) { return std::make_shared<SystemNotifyBootstrap>(); });

}  // namespace kx
