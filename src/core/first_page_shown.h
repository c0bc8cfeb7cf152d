// The moment the first page reaches the screen, for work the first page does not need: it
// waits for this so that it never competes with the start. Without a window that shows
// pages (the default) it is already complete.
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

extern const Provider<std::shared_ptr<Completion>> firstPageShownProvider;

}  // namespace kx
