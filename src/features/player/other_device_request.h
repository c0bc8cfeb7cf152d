// The take-over question a watch screen parks for the other-device screen: which device
// plays on the account, the service's word on it, and how to stop a device and play here.
#pragma once

#include "core/player/play_start_result.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMetaType>

#include <functional>
#include <optional>

namespace kx {

struct OtherDeviceRequest {
    // Stops the given device on the service and starts playback here.
    using TakeOver = std::function<QCoro::Task<PlayStartResult>(OtherDevice device)>;

    OtherDevice device;
    QString message;
    TakeOver takeOver;
};

// The waiting question, or none (at start, and after the route returned).
class PendingOtherDevice : public Notifier<std::optional<OtherDeviceRequest>> {
public:
    std::optional<OtherDeviceRequest> build(Ref&) override { return std::nullopt; }
    void set(std::optional<OtherDeviceRequest> request) { setState(std::move(request)); }
};

extern const NotifierProvider<PendingOtherDevice> pendingOtherDeviceProvider;

}  // namespace kx

Q_DECLARE_METATYPE(kx::PlayStartResult)
