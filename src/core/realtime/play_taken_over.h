// "play-taken-over" events of the realtime client: another device of the account took
// playback over, or was asked to stop.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

struct PlayTakenOverEvent {
    std::optional<QString> stoppedDeviceRowId;
    std::optional<QString> byDeviceRowId;

    // False without an id of our own; when the event names the stopped device, only when
    // that is this one; otherwise when the taking device is another one.
    bool shouldStop(const std::optional<QString>& ownDeviceRowId) const;

    bool operator==(const PlayTakenOverEvent&) const = default;
};

// The realtime client's take-over events; nothing without a client. A rebuild (another
// client) keeps the last event marked loading: readers act only on values not loading.
extern const StreamProvider<PlayTakenOverEvent> playTakenOverProvider;

}  // namespace kx
