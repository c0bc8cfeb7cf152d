#include "core/notify/system_notify_bootstrap.h"

namespace kx {

namespace {
int s_created = 0;
}  // namespace

SystemNotifyBootstrap::SystemNotifyBootstrap() {
    ++s_created;
}

int SystemNotifyBootstrap::created() {
    return s_created;
}

const Provider<std::shared_ptr<SystemNotifyBootstrap>> systemNotifyBootstrapProvider(
    "systemNotifyBootstrapProvider", [](Ref&) { return std::make_shared<SystemNotifyBootstrap>(); });

}  // namespace kx
