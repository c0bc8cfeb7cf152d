/*
 * Fills in a default route: a page leaves the frame empty, while a shell leaves the path and
 * builder empty, so build() on a shell would throw.
 */
#include "platform/router/route.h"

namespace kx {

Route Route::page(QString path, PageBuilder builder, std::vector<Route> routes) {
    Route route;
    route.m_path = std::move(path);
    route.m_builder = std::move(builder);
    route.m_routes = std::move(routes);
    return route;
}

Route Route::shell(RoutePage frame, std::vector<Route> routes) {
    Route route;
    route.m_shell = true;
    route.m_frame = std::move(frame);
    route.m_routes = std::move(routes);
    return route;
}

}  // namespace kx
