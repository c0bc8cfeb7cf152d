// The network information the app shares: its source, and the stream of its values.
#pragma once

#include "core/netquality/network_info.h"
#include "core/netquality/network_info_source.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

// Over the app's one connectivity monitor and the probe in platformNetProbeProvider;
// rebuilt when that probe changes.
extern const Provider<std::shared_ptr<NetworkInfoSource>> networkInfoSourceProvider;

// The source's current value first, then every value of its change stream (which starts
// once the first value is in). The first value may come again with the first change.
extern const StreamProvider<NetworkInfo> networkInfoProvider;

}  // namespace kx
