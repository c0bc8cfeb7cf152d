// The platform's network probe, when this build has one.
#pragma once

#include "core/netquality/platform_net_probe.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

// None until the start-up binds the host's probe.
extern const Provider<std::shared_ptr<PlatformNetProbe>> platformNetProbeProvider;

}  // namespace kx
