// The free and total bytes of a folder's disk, as the desktop downloads screen shows them.
#pragma once

#include "core/offline/disk_space.h"
#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

// Keyed by folder; an entry goes when nobody watches it, so a later look asks again.
// None when the source cannot tell.
extern const ProviderFamily<FutureProvider<std::optional<DiskSpace>>, QString> winDiskSpaceProvider;

}  // namespace kx
