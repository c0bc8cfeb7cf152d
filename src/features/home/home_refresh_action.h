// The one reload of the home page that every refresh path uses.
#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace kx {

class ProviderContainer;

// Reloads the continue row, the free-HD row, the favourite marks, the hero's detail and
// the home lists. Records the fetch time when the lists came from the network and the
// caller (when `callerMounted` is given) is still there. Never fails.
QCoro::Task<> refreshHome(ProviderContainer& container, std::function<bool()> callerMounted = {});

}  // namespace kx
