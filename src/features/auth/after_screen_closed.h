// Work a sign-in screen leaves for right after it closes: run in a task queued behind the
// current one (never during the teardown itself), and only while the screen's provider
// container still exists. Failures are ignored.
#pragma once

#include <functional>

namespace kx {

class ProviderContainer;

void runAfterScreenClosed(ProviderContainer* container, std::function<void(ProviderContainer&)> work);

}  // namespace kx
