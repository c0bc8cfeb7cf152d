#include "core/netquality/network_info_providers.h"

#include "core/netquality/connectivity_network_info_source.h"
#include "core/netquality/platform_net_probe_provider.h"
#include "platform/async/spawn.h"
#include "platform/connectivity/network_manager_connectivity.h"

namespace kx {

namespace {

using NetworkInfoChangesHolder = std::shared_ptr<std::unique_ptr<NetworkInfoChanges>>;

void followNetworkInfoChanges(const NetworkInfoSource& source, const NetworkInfoChangesHolder& holder,
                              const StreamSink<NetworkInfo>& sink) {
    if (!sink.active())
        return;
    *holder = source.changes();
    QObject::connect(holder->get(), &NetworkInfoChanges::changed, holder->get(),
                     [sink](const NetworkInfo& info) { sink.add(info); });
}

}  // namespace

const Provider<std::shared_ptr<NetworkInfoSource>> networkInfoSourceProvider(
    "networkInfoSourceProvider", [](Ref& ref) -> std::shared_ptr<NetworkInfoSource> {
        return std::make_shared<ConnectivityNetworkInfoSource>(systemConnectivityMonitor(),
                                                               ref.watch(platformNetProbeProvider));
    });

const StreamProvider<NetworkInfo> networkInfoProvider(
    "networkInfoProvider", [](Ref& ref, StreamSink<NetworkInfo> sink) {
        const std::shared_ptr<NetworkInfoSource> source = ref.watch(networkInfoSourceProvider);
        auto holder = std::make_shared<std::unique_ptr<NetworkInfoChanges>>();
        ref.onDispose([holder] { holder->reset(); });
        spawn(
            source->current(),
            [source, holder, sink](NetworkInfo info) {
                sink.add(info);
                followNetworkInfoChanges(*source, holder, sink);
            },
            [source, holder, sink](std::exception_ptr error) {
                // The changes may still tell what the first reading could not.
                sink.addError(error);
                followNetworkInfoChanges(*source, holder, sink);
            });
    });

}  // namespace kx
