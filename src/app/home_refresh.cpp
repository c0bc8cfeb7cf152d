#include "app/home_refresh.h"

#include "features/home/home_refresh_action.h"
#include "platform/async/spawn.h"

namespace kx {

const Provider<HomeRefresher> homeRefresherProvider("homeRefresherProvider", [](Ref&) -> HomeRefresher {
    return [](ProviderContainer& container) { spawnDetached(refreshHome(container)); };
});

}  // namespace kx
