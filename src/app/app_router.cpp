// The definition of the app's router: its route table and the sign-in redirect.
#include "ui/nav/app_router.h"

#include "app/route_table.h"
#include "features/auth/auth_redirect.h"
#include "services/session/session_controller.h"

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

}  // namespace kx
