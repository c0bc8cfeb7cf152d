/*
 * Counts the DownloadsBootstrap objects made through the default constructor, and defines the
 * provider whose factory makes one as a shared pointer.
 */
#include "core/offline/downloads_bootstrap.h"

namespace kx {

namespace {
int s_created = 0;
}  // namespace

DownloadsBootstrap::DownloadsBootstrap() {
    ++s_created;
}

int DownloadsBootstrap::created() {
    return s_created;
}

const Provider<std::shared_ptr<DownloadsBootstrap>> downloadsBootstrapProvider(
    "downloadsBootstrapProvider", [](Ref&) { return std::make_shared<DownloadsBootstrap>(); });

}  // namespace kx
