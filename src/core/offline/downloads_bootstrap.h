// The downloads bootstrap: made once a configuration is loaded, it will start the download
// engine for the signed-in user.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class DownloadsBootstrap {
public:
    DownloadsBootstrap();
    DownloadsBootstrap(const DownloadsBootstrap&) = delete;
    DownloadsBootstrap& operator=(const DownloadsBootstrap&) = delete;

    // How many were made in this process.
    static int created();
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<DownloadsBootstrap>> downloadsBootstrapProvider;

}  // namespace kx
