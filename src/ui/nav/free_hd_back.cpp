/*
 * Hands the back step to the container's router, doing nothing without a container or a router.
 */
#include "ui/nav/free_hd_back.h"

#include "ui/nav/app_router.h"

namespace kx {

void freeHdBack(ProviderContainer* container, const QString& fallback) {
    if (!container)
        return;
    if (Router* router = container->read(routerProvider))
        router->popOrGo(fallback);
}

}  // namespace kx
