/*
 * The default is a null pointer, so a reader has to check it before use.
 */
#include "core/netquality/platform_net_probe_provider.h"

namespace kx {

const Provider<std::shared_ptr<PlatformNetProbe>> platformNetProbeProvider(
    "platformNetProbeProvider", [](Ref&) { return std::shared_ptr<PlatformNetProbe>(); });

}  // namespace kx
