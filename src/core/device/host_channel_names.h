// The names of the channels the host answers.
#pragma once

namespace kx {

inline constexpr char appleStorageChannel[] = "vn.korvanta.app/apple_storage";
inline constexpr char appleNetworkChannel[] = "vn.korvanta.app/apple_network";
inline constexpr char appleNetworkEventsChannel[] = "vn.korvanta.app/apple_network/events";

}  // namespace kx
