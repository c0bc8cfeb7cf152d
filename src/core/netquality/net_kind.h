// The kinds of network the app tells apart.
#pragma once

namespace kx {

// Order is relied on.
enum class NetKind { wifi, ethernet, cellular, other, none };

}  // namespace kx
