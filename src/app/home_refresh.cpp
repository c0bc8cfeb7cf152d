#include "app/home_refresh.h"

namespace kx {

const Provider<HomeRefresher> homeRefresherProvider("homeRefresherProvider", [](Ref&) -> HomeRefresher {
    return [](ProviderContainer&) {};
});

}  // namespace kx
