/*
 * Reads the return origin from the router's current location and leaves a page through the router.
 * A missing router, a missing or empty value and an exception all become none, so callers have one
 * case to handle.
 */
#include "features/auth/auth_navigation.h"

#include "platform/router/route_location.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

namespace kx {

std::optional<QString> currentFrom(const ScreenContext& screen) {
    try {
        const Router* router = screen.router();
        if (!router)
            return std::nullopt;
        const std::optional<QString> from = RouteLocation::parse(router->location()).query.value(QStringLiteral("from"));
        if (!from || from->isEmpty())
            return std::nullopt;
        return from;
    } catch (...) {
        return std::nullopt;
    }
}

void leaveAuthPage(Router& router) {
    router.popOrGo(QStringLiteral("/"));
}

}  // namespace kx
