// The network-path probe over the host's network channels: a reading of the path's
// kind and metered flag on request, and a change signal for every path update the
// host reports.
#pragma once

#include "core/netquality/platform_net_probe.h"
#include "platform/channel/event_channel.h"
#include "platform/channel/method_channel.h"

#include <memory>

namespace kx {

// The reading in a host answer; nothing when the answer is not a map. Either value may
// be unknown: "metered" when it is a boolean, else whether "expensive" or "constrained"
// is true when either is a boolean; the kind from "transport" when it is one of the
// five names.
std::optional<PlatformNetState> parseAppleNetState(const QVariant& answer);

class ApplePathProbe : public PlatformNetProbe {
public:
    // Without a messenger the App's link to its host is used.
    explicit ApplePathProbe(BinaryMessenger* messenger = nullptr);
    ~ApplePathProbe() override;

    // Nothing when the host is missing or answers with an error; a malformed answer
    // fails the read.
    QCoro::Task<std::optional<PlatformNetState>> read() const override;
    // One `changed` per host event (its content is not read). Missing-host and host
    // errors are dropped; other failures come out as `failed`. Listening begins when
    // the stream is first asked for.
    PlatformNetChanges* changes() override;

private:
    MethodChannel m_method;
    EventChannel m_events;
    std::unique_ptr<PlatformNetChanges> m_changes;
};

}  // namespace kx
