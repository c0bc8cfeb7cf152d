// Whether a running playback pauses because the network has just turned metered.
#pragma once

#include "core/netquality/network_info.h"

#include <optional>

namespace kx {

// True only when a known, connected, unmetered network gave way to a metered one: not
// for a first reading, a reconnect from no network, or a move between metered networks.
bool shouldPauseForMetered(const std::optional<NetworkInfo>& previous, const NetworkInfo& next);

}  // namespace kx
