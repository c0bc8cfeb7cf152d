#include "core/netquality/data_meter_providers.h"

#include "core/netquality/network_info_providers.h"
#include "core/offline/download_progress_hub.h"
#include "core/player/player_engine.h"
#include "data/db/app_database.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

#include <QPointer>

namespace kx {

namespace {

void logMeterListenerFailure(const QString& kind) {
    logThrottled(kind, QStringLiteral("Đếm dữ liệu tính phí lỗi: ") + describeException(std::current_exception()));
}

// What the downloads' meter keeps of its wiring until the provider goes.
struct OfflineMeterWiring {
    bool disposed = false;
    bool watchStarted = false;
    bool changeArrived = false;
    std::unique_ptr<NetworkInfoChanges> changes;
    QMetaObject::Connection progress;
};

void startOfflineNetworkWatch(const std::shared_ptr<OfflineMeterWiring>& wiring,
                              const std::shared_ptr<NetworkInfoSource>& source,
                              const std::shared_ptr<DownloadDataMeter>& meter) {
    if (wiring->watchStarted || wiring->disposed)
        return;
    wiring->watchStarted = true;
    if (!source)
        return;
    try {
        wiring->changes = source->changes();
        std::weak_ptr<OfflineMeterWiring> weakWiring = wiring;
        QObject::connect(wiring->changes.get(), &NetworkInfoChanges::changed, wiring->changes.get(),
                         [weakWiring, meter](const NetworkInfo& info) {
                             try {
                                 if (auto held = weakWiring.lock())
                                     held->changeArrived = true;
                                 meter->setNetwork(info);
                             } catch (...) {
                                 logMeterListenerFailure(QStringLiteral("metered.offline.network"));
                             }
                         });
    } catch (...) {
        logMeterListenerFailure(QStringLiteral("metered.offline.network"));
    }
    try {
        spawn(
            source->current(),
            [wiring, meter](NetworkInfo info) {
                // A change that came first is newer than this reading.
                if (!wiring->disposed && !wiring->changeArrived)
                    meter->setNetwork(info);
            },
            [](std::exception_ptr) {});
    } catch (...) {
        logMeterListenerFailure(QStringLiteral("metered.offline.network"));
    }
}

}  // namespace

const Provider<std::shared_ptr<MonthlyDataUsage>> monthlyDataUsageProvider(
    "monthlyDataUsageProvider",
    [](Ref& ref) { return std::make_shared<MonthlyDataUsage>(ref.watch(appDatabaseProvider)); });

const ProviderFamily<Provider<std::shared_ptr<PlaybackDataMeter>>, PlayerEngine*> playbackDataMeterProvider =
    providerFamily<std::shared_ptr<PlaybackDataMeter>, PlayerEngine*>(
        "playbackDataMeterProvider",
        [](Ref& ref, PlayerEngine* const& engine) {
            auto meter = std::make_shared<PlaybackDataMeter>(ref.watch(monthlyDataUsageProvider));
            // Every state that holds a value, also the one kept while reloading or
            // after an error.
            auto network = std::make_shared<ProviderSubscription>(ref.container().listen(
                networkInfoProvider,
                [meter](const AsyncValue<NetworkInfo>& state) {
                    try {
                        if (state.hasValue())
                            meter->setNetwork(state.value());
                    } catch (...) {
                        logMeterListenerFailure(QStringLiteral("metered.playback.network"));
                    }
                },
                true));
            QMetaObject::Connection events;
            if (engine) {
                events = QObject::connect(engine, &PlayerEngine::events, meter.get(),
                                          [raw = meter.get()](const PlayerEvent& event) {
                                              try {
                                                  raw->onEvent(event);
                                              } catch (...) {
                                                  logMeterListenerFailure(QStringLiteral("metered.playback.event"));
                                              }
                                          });
            }
            ref.onDispose([meter, network, events] {
                QObject::disconnect(events);
                network->reset();
                spawnDetached(meter->close());
            });
            return meter;
        },
        ProviderLifetime::autoDispose);

const Provider<std::shared_ptr<DownloadDataMeter>> offlineDataMeterProvider(
    "offlineDataMeterProvider", [](Ref& ref) {
        auto meter = std::make_shared<DownloadDataMeter>(ref.watch(monthlyDataUsageProvider));
        std::shared_ptr<NetworkInfoSource> source = ref.read(networkInfoSourceProvider);
        std::shared_ptr<DownloadProgressHub> hub = ref.watch(downloadProgressHubProvider);
        auto wiring = std::make_shared<OfflineMeterWiring>();
        wiring->progress = QObject::connect(
            hub.get(), &DownloadProgressHub::progressed, hub.get(),
            [weakWiring = std::weak_ptr<OfflineMeterWiring>(wiring), source, meter](const DownloadProgress& progress) {
                try {
                    if (auto held = weakWiring.lock())
                        startOfflineNetworkWatch(held, source, meter);
                    meter->onProgress(progress);
                } catch (...) {
                    logMeterListenerFailure(QStringLiteral("metered.offline.progress"));
                }
            });
        ref.onDispose([wiring, meter] {
            wiring->disposed = true;
            QObject::disconnect(wiring->progress);
            if (wiring->changes) {
                wiring->changes->cancel();
                wiring->changes.reset();
            }
            spawnDetached(meter->close());
        });
        return meter;
    });

}  // namespace kx
