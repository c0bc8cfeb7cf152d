// What a stored session's first check with the service waits for. The app opens it once
// its configuration has settled: the check then goes to the configured address under the
// configured trust, never under the defaults that hold before (the built-in address, the
// pinned roots). Open from the start unless overridden.
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

extern const Provider<std::shared_ptr<Completion>> sessionCheckGateProvider;

// Opens once the app's configuration has loaded or failed to.
std::shared_ptr<Completion> sessionCheckGateOfConfig(Ref& ref);

}  // namespace kx
