#include "app/app_router.h"

#include "app/route_table.h"
#include "features/auth/auth_redirect.h"
#include "features/auth/session_controller.h"

#include <QLoggingCategory>

namespace kx {

const Provider<Router*> routerProvider("routerProvider", [](Ref& ref) -> Router* {
    auto* counter = new RefreshCounter;
    // Every change of the session's state counts, loading and errors included. Listening
    // also creates the session controller, so its start-up check begins no later.
    ref.listen(sessionControllerProvider, [counter](const AsyncValue<SessionState>&) { counter->increment(); });

    ProviderContainer* container = &ref.container();
    RouterConfig config;
    config.routes = appRoutes();
    config.initialLocation = QStringLiteral("/");
    config.redirect = [container](const QString& location) {
        // Read without subscribing: the counter is what brings the router back here.
        const AsyncValue<SessionState> session = container->read(sessionControllerProvider);
        return authRedirect(session.hasValue() ? std::optional(session.value()) : std::nullopt, location);
    };
    config.refresh = counter;
    config.redirectLimit = 5;
    config.errorPage = routeErrorPage;

    auto* router = new Router(std::move(config));
    ref.onDispose([router, counter] {
        delete router;
        delete counter;
    });
    return router;
});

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
