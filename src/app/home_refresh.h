// What the shell asks for when Home is chosen while the home page already shows: the
// home screen reloads its data instead of navigating.
#pragma once

#include "platform/provider/provider.h"

#include <functional>

namespace kx {

// Called with the app's container: reloads the home page's data.
using HomeRefresher = std::function<void(ProviderContainer&)>;
extern const Provider<HomeRefresher> homeRefresherProvider;

}  // namespace kx
