/*
 * Both modes finish at once without touching the window, and the provider's default is a shared
 * instance of this do-nothing control.
 */
#include "features/player/apple/system_chrome_control.h"

namespace kx {

QCoro::Task<> DefaultSystemChromeControl::enterPlayer() {
    co_return;
}

QCoro::Task<> DefaultSystemChromeControl::exitPlayer() {
    co_return;
}

const Provider<std::shared_ptr<SystemChromeControl>> systemChromeControlProvider(
    "systemChromeControlProvider",
    [](Ref&) -> std::shared_ptr<SystemChromeControl> { return std::make_shared<DefaultSystemChromeControl>(); });

}  // namespace kx
