/*
 * Reads the router from a container, turning a std::exception into a logged warning and null, so
 * callers must check the result.
 */
#include "ui/nav/app_router.h"

#include <QLoggingCategory>

namespace kx {

Router* appRouterIn(ProviderContainer* container) {
    if (!container)
        return nullptr;
    try {
        return container->read(routerProvider);
    } catch (const std::exception& e) {
        qWarning() << "router unavailable:" << e.what();
        return nullptr;
    }
}

}  // namespace kx
