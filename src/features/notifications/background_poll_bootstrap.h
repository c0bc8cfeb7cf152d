// The background notification poll's bootstrap: made when the app first shows, it will
// register the poll again whenever another user signs in.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class BackgroundPollBootstrap {
public:
    BackgroundPollBootstrap();
    BackgroundPollBootstrap(const BackgroundPollBootstrap&) = delete;
    BackgroundPollBootstrap& operator=(const BackgroundPollBootstrap&) = delete;

    // How many were made in this process.
    static int created();
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<BackgroundPollBootstrap>> backgroundPollBootstrapProvider;

}  // namespace kx
