/*
 * Counts the bootstraps constructed in this process; the provider builds one when it is created,
 * and the count never goes down.
 */
#include "core/notify/background_poll_bootstrap.h"

namespace kx {

namespace {
int s_created = 0;
}  // namespace

BackgroundPollBootstrap::BackgroundPollBootstrap() {
    ++s_created;
}

int BackgroundPollBootstrap::created() {
    return s_created;
}

const Provider<std::shared_ptr<BackgroundPollBootstrap>> backgroundPollBootstrapProvider(
    "backgroundPollBootstrapProvider", [](Ref&) { return std::make_shared<BackgroundPollBootstrap>(); });

}  // namespace kx
