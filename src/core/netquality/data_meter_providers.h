// The month store and the meters that count metered data, as the app shares them.
#pragma once

#include "core/netquality/download_data_meter.h"
#include "core/netquality/monthly_data_usage.h"
#include "core/netquality/playback_data_meter.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class PlayerEngine;

// Over the app's database.
extern const Provider<std::shared_ptr<MonthlyDataUsage>> monthlyDataUsageProvider;

// One meter per engine, fed by the network information and the engine's events; dropped
// with its last listener, which closes it (and so flushes what is pending).
extern const ProviderFamily<Provider<std::shared_ptr<PlaybackDataMeter>>, PlayerEngine*> playbackDataMeterProvider;

// The downloads' meter, kept for the app's lifetime. It follows the network only from
// the first progress report on.
extern const Provider<std::shared_ptr<DownloadDataMeter>> offlineDataMeterProvider;

}  // namespace kx
