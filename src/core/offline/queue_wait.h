// Why the download queue is not downloading right now.
#pragma once

namespace kx {

enum class QueueWait { none, waitingWifi, noNetwork, waitingWindow };

}  // namespace kx
