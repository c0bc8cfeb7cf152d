// The desktop libmpv engine as the player screens hold it: made by a factory that tests
// replace, disposed once nothing watches its provider any more.
#pragma once

#include "platform/provider/provider.h"

#include <functional>
#include <memory>

namespace kx {

class DesktopPlayerEngine;

using DesktopPlayerEngineFactory = std::function<std::unique_ptr<DesktopPlayerEngine>(Ref&)>;

// createDesktopPlayerEngine.
extern const Provider<DesktopPlayerEngineFactory> desktopPlayerEngineFactoryProvider;

// A new engine of the factory that is disposed when `ref`'s provider is.
std::shared_ptr<DesktopPlayerEngine> disposableDesktopEngine(Ref& ref);

// The watch screen's desktop engine; auto-dispose.
extern const Provider<std::shared_ptr<DesktopPlayerEngine>> desktopPlayerEngineProvider;

}  // namespace kx
