#include "core/external_player/plain_download_state.h"

#include <algorithm>

namespace kx {

std::optional<double> PlainDownloadState::fraction() const {
    if (knownFraction)
        return knownFraction;
    if (!total || *total == 0)
        return std::nullopt;
    return std::clamp(static_cast<double>(offset) / static_cast<double>(*total), 0.0, 1.0);
}

}  // namespace kx
