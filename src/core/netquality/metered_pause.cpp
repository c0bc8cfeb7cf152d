#include "core/netquality/metered_pause.h"

namespace kx {

bool shouldPauseForMetered(const std::optional<NetworkInfo>& previous, const NetworkInfo& next) {
    return next.metered && previous && !previous->metered && previous->kind != NetKind::none;
}

}  // namespace kx
