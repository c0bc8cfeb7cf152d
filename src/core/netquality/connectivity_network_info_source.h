// The network information from the connectivity monitor's list of active connection
// types, refined by the platform probe when there is one (it knows the metered flag and
// can name a kind the monitor only calls other).
//
// The change stream re-evaluates on each new list from the monitor and on each change
// event of the probe (which reads the list afresh). Evaluations run one at a time in
// the order their triggers came, so a slow probe answer cannot reorder values; a value
// equal to the one emitted before is dropped; errors of either source are dropped.
#pragma once

#include "core/netquality/network_info_source.h"
#include "core/netquality/platform_net_probe.h"
#include "platform/connectivity/connectivity_monitor.h"

#include <memory>

namespace kx {

class ConnectivityNetworkInfoSource final : public NetworkInfoSource {
public:
    // `probe` may be null.
    ConnectivityNetworkInfoSource(std::shared_ptr<ConnectivityMonitor> monitor,
                                  std::shared_ptr<PlatformNetProbe> probe);

    // A failed check of the monitor counts as [other], never as no network; a failed or
    // empty probe reading is ignored; with no network the probe is not asked.
    QCoro::Task<NetworkInfo> current() const override;
    std::unique_ptr<NetworkInfoChanges> changes() const override;

private:
    std::shared_ptr<ConnectivityMonitor> m_monitor;
    std::shared_ptr<PlatformNetProbe> m_probe;
};

}  // namespace kx
