// The kinds of network the app tells apart.
#pragma once

#include <QString>

namespace kx {

// Order is relied on.
enum class NetKind { wifi, ethernet, cellular, other, none };

// The value's name ("wifi", "ethernet", "cellular", "other", "none"), as stored records
// keep it.
QString netKindName(NetKind kind);

// The short text that compares a network with a stored one; the same as the name.
QString netKindKey(NetKind kind);

// "NetKind." and the name.
QString toString(NetKind kind);

}  // namespace kx
