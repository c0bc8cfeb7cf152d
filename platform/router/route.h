// The route table's pieces: a page route (a path pattern, a page builder and nested
// routes) and a shell route (a frame with its own navigator around its child routes).
#pragma once

#include "platform/router/route_location.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace kx {

// What a page is built from.
struct RouteState {
    // The page's location: the whole location (path and query) for the page navigated
    // to; the matched path alone for a page below it in the same navigation.
    QString location;
    QString path;     // the matched path, "/phim/abc"
    QString pattern;  // the route's full pattern, "/phim/:alias"
    QMap<QString, QString> pathParameters;  // decoded
    RouteQuery query;                       // empty for the pages below the one navigated to

    QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    std::optional<QString> queryParameter(const QString& name) const { return query.value(name); }
};

// What a navigator shows: a QML component and the properties it is created with.
struct RoutePage {
    QUrl component;
    QVariantMap properties;

    friend bool operator==(const RoutePage&, const RoutePage&) = default;
};

class Route {
public:
    using PageBuilder = std::function<RoutePage(const RouteState&)>;

    // A page route. A top-level path begins with "/"; a nested one is relative to its
    // parent ("anh" under "/phim/:alias"). ":name" is a path parameter.
    static Route page(QString path, PageBuilder builder, std::vector<Route> routes = {});
    // A shell route: its child routes (absolute paths) are shown in a navigator of their
    // own inside `frame`, which gets that navigator as its property "navigator".
    static Route shell(RoutePage frame, std::vector<Route> routes);

    bool isShell() const { return m_shell; }
    const QString& path() const { return m_path; }
    const std::vector<Route>& routes() const { return m_routes; }
    const RoutePage& frame() const { return m_frame; }
    RoutePage build(const RouteState& state) const { return m_builder(state); }

private:
    bool m_shell = false;
    QString m_path;
    PageBuilder m_builder;
    RoutePage m_frame;
    std::vector<Route> m_routes;
};

}  // namespace kx
