// The system notifications' bootstrap: made when the app first shows, it will start the
// local system notifier and follow the signed-in user.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class SystemNotifyBootstrap {
public:
    SystemNotifyBootstrap();
    SystemNotifyBootstrap(const SystemNotifyBootstrap&) = delete;
    SystemNotifyBootstrap& operator=(const SystemNotifyBootstrap&) = delete;

    // How many were made in this process.
    static int created();
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<SystemNotifyBootstrap>> systemNotifyBootstrapProvider;

}  // namespace kx
