/*
 * Defines the provider that carries the parked question.
 */
#include "features/player/other_device_request.h"

namespace kx {

const NotifierProvider<PendingOtherDevice> pendingOtherDeviceProvider("pendingOtherDeviceProvider");

}  // namespace kx
