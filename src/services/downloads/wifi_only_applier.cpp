#include "services/downloads/wifi_only_applier.h"

#include "core/offline/download_queue.h"
#include "services/downloads/download_queue_provider.h"
#include "platform/provider/provider_container.h"

namespace kx {

namespace {

// A plain function, not a capturing coroutine lambda: the frame owns what it uses.
QCoro::Task<> applyWifiOnly(ProviderContainer* container, bool wifiOnly) {
    std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
    QCoro::Task<> applying = queue->setWifiOnly(wifiOnly);
    co_await std::move(applying);
}

}  // namespace

const Provider<WifiOnlyApplier> wifiOnlyApplierProvider("wifiOnlyApplierProvider", [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    return WifiOnlyApplier([container](bool wifiOnly) { return applyWifiOnly(container, wifiOnly); });
});

}  // namespace kx
