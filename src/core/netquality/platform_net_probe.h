// What the platform says about the network path: its kind and whether it is metered,
// and a signal whenever the path changes.
#pragma once

#include "core/netquality/net_kind.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <exception>
#include <optional>

namespace kx {

// One reading; either value may be unknown.
struct PlatformNetState {
    std::optional<bool> metered;
    std::optional<NetKind> kind;
    bool operator==(const PlatformNetState&) const = default;
    // "PlatformNetState(metered: true, kind: NetKind.wifi)"; an unknown value reads "null".
    QString toString() const;
};

// A stream of bare change signals: a receiver reads the probe again on each.
class PlatformNetChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
    void failed(std::exception_ptr error);
};

class PlatformNetProbe {
public:
    virtual ~PlatformNetProbe() = default;
    // The current reading, or nothing when the platform cannot tell.
    virtual QCoro::Task<std::optional<PlatformNetState>> read() const = 0;
    // Made on first use; the same object afterwards, owned by the probe. Null when the
    // platform has no change events.
    virtual PlatformNetChanges* changes() = 0;
};

}  // namespace kx
