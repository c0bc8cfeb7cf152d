// A one-shot delay held by its handle: `callback` runs once after `delay` on this thread's
// event loop, unless the handle is dropped first. Precise, since a coarse timer may end the
// wait up to 5 % early.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

std::shared_ptr<void> startPreciseDelay(std::chrono::milliseconds delay, std::function<void()> callback);

}  // namespace kx
