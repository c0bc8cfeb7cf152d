// The app's download queue over the offline store, the network kind and the download
// task; built from the stored Wi-Fi-only setting and disposed with the provider.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class DownloadQueue;

extern const Provider<std::shared_ptr<DownloadQueue>> downloadQueueProvider;

}  // namespace kx
