// The app's one router, as the screens reach it. The application builds it (its route
// table knows every section), created on first read and kept for the container's
// lifetime. A change of the session never rebuilds it: it moves the router's refresh
// counter, which re-applies the sign-in redirect to the current location and keeps the
// stack.
#pragma once

#include "platform/provider/provider.h"
#include "platform/router/router.h"

namespace kx {

// Owned by the provider: disposed with the container (the router, then its counter).
// Defined by the application (src/app), which assembles the route table.
extern const Provider<Router*> routerProvider;

// The router of `container` for a view's state; null (with a warning) without a
// container or when the router cannot be made.
Router* appRouterIn(ProviderContainer* container);

}  // namespace kx
