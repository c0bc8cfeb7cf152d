#include "core/realtime/play_taken_over.h"

namespace kx {

bool PlayTakenOverEvent::shouldStop(const std::optional<QString>& ownDeviceRowId) const {
    if (!ownDeviceRowId)
        return false;
    if (stoppedDeviceRowId)
        return *stoppedDeviceRowId == *ownDeviceRowId;
    return byDeviceRowId != ownDeviceRowId;
}

const StreamProvider<PlayTakenOverEvent> playTakenOverProvider(
    "playTakenOverProvider", [](Ref&, StreamSink<PlayTakenOverEvent>) {}, ProviderLifetime::autoDispose);

}  // namespace kx
