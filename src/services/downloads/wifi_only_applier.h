// Puts the Wi-Fi-only download choice into force on the running download queue. Callers
// save the `wifiOnlyDownloads` setting first, then call the applier.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace kx {

using WifiOnlyApplier = std::function<QCoro::Task<>(bool wifiOnly)>;

// Lives as long as the app; reads the download queue at each call, never at creation.
extern const Provider<WifiOnlyApplier> wifiOnlyApplierProvider;

}  // namespace kx
