#include "features/notifications/background_poll_bootstrap.h"

namespace kx {

namespace {
int s_backgroundPollCreated = 0;
}  // namespace

BackgroundPollBootstrap::BackgroundPollBootstrap() {
    ++s_backgroundPollCreated;
}

int BackgroundPollBootstrap::created() {
    return s_backgroundPollCreated;
}

const Provider<std::shared_ptr<BackgroundPollBootstrap>> backgroundPollBootstrapProvider(
    "backgroundPollBootstrapProvider", [](Ref&) { return std::make_shared<BackgroundPollBootstrap>(); });

}  // namespace kx
