// Where the app learns what network it is on: the current value on request, and a
// stream of the values that follow.
#pragma once

#include "core/netquality/network_info.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace kx {

// One listener's stream of network information. It listens from the moment it is made
// until it is cancelled or destroyed; values come from the event loop, never while it
// is being made.
class NetworkInfoChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Ends the subscriptions behind the stream; nothing is emitted afterwards.
    virtual void cancel() = 0;

signals:
    void changed(const kx::NetworkInfo& info);
};

class NetworkInfoSource {
public:
    virtual ~NetworkInfoSource() = default;
    virtual QCoro::Task<NetworkInfo> current() const = 0;
    // A new stream with its own evaluation on each call, owned by the caller.
    virtual std::unique_ptr<NetworkInfoChanges> changes() const = 0;
};

}  // namespace kx
