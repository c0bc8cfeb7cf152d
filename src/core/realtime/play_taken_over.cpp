/*
 * Passes take-over events from the realtime client on to the provider's readers and decides
 * whether this device has to stop.
 */
#include "core/realtime/play_taken_over.h"

#include "core/realtime/realtime_providers.h"

namespace kx {

bool PlayTakenOverEvent::shouldStop(const std::optional<QString>& ownDeviceRowId) const {
    if (!ownDeviceRowId)
        return false;
    if (stoppedDeviceRowId)
        return *stoppedDeviceRowId == *ownDeviceRowId;
    // An event that names neither device also gives true here, since an empty id differs from
    // ours.
    return byDeviceRowId != ownDeviceRowId;
}

const StreamProvider<PlayTakenOverEvent> playTakenOverProvider(
    "playTakenOverProvider", [](Ref& ref, StreamSink<PlayTakenOverEvent> sink) {
        const std::shared_ptr<PusherClient> client = ref.watch(pusherClientProvider);
        if (!client)
            return;
        auto subscription = std::make_shared<Broadcast<RealtimeEvent>::Subscription>(
            client->events().listen([sink](const RealtimeEvent& event) {
                if (const auto* takeOver = std::get_if<PlayTakenOverEvent>(&event))
                    sink.add(*takeOver);
            }));
        // Ends the listening on the old client, so that it no longer feeds this sink after a
        // rebuild.
        ref.onDispose([subscription] { subscription->reset(); });
    });

}  // namespace kx
