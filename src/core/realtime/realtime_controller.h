// The realtime controller: made once a user is signed in and a configuration is loaded,
// it will run the realtime client and the notification poller while the app is in front.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class RealtimeController {
public:
    RealtimeController();
    RealtimeController(const RealtimeController&) = delete;
    RealtimeController& operator=(const RealtimeController&) = delete;

    // How many were made in this process.
    static int created();
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<RealtimeController>> realtimeControllerProvider;

}  // namespace kx
