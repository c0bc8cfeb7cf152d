// Closing the app on request (the second Back on the TV home page). Tests replace it to
// observe the request instead of ending the run.
#pragma once

#include "platform/provider/provider.h"

#include <functional>

namespace kx {

using AppExit = std::function<void()>;
// Asks the application to leave its event loop, after the current event.
extern const Provider<AppExit> appExitProvider;

// Runs the app container's exit; quits directly when there is no container.
void requestAppExit();

}  // namespace kx
