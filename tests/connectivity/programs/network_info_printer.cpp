// Prints each value of the network information's change stream, one line each, as the
// App sees it over the system's connectivity monitor and the host's network-path
// channel, both in this process. The monitor's first reading is the stream's first
// value. Failures of the monitor go to standard error as "error: ...". Runs until it is
// ended.
#include "core/device/apple_path_probe.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/platform_net_probe_provider.h"
#include "kx_apple_path.h"
#include "linux_path_source.h"
#include "platform/async/user_facing_error.h"
#include "platform/channel/messenger_link.h"
#include "platform/connectivity/network_manager_connectivity.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printNetworkInfoError(const QString& text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(text));
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    kx::MessengerLink link;
    korvanta_host::KxApplePath::registerOn(link.hostEnd(), std::make_unique<korvanta_host::LinuxPathSource>());

    QObject::connect(kx::systemConnectivityMonitor().get(), &kx::ConnectivityMonitor::failed,
                     [](std::exception_ptr error) { printNetworkInfoError(kx::describeException(error)); });

    kx::ProviderContainer container({kx::platformNetProbeProvider.overrideWithValue(
        std::shared_ptr<kx::PlatformNetProbe>(std::make_shared<kx::ApplePathProbe>(&link.appEnd())))});
    const std::shared_ptr<kx::NetworkInfoSource> source = container.read(kx::networkInfoSourceProvider);
    const std::unique_ptr<kx::NetworkInfoChanges> changes = source->changes();
    QObject::connect(changes.get(), &kx::NetworkInfoChanges::changed, [](const kx::NetworkInfo& info) {
        std::printf("%s\n", qPrintable(info.toString()));
        std::fflush(stdout);
    });
    return app.exec();
}
