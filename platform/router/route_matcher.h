// Finds the chain of routes a location builds: routes are tried in table order, depth
// first, and the first whose pattern takes the whole path wins.
#pragma once

#include "platform/router/route.h"

#include <optional>
#include <vector>

namespace kx {

struct MatchStep {
    const Route* route = nullptr;  // a shell route or a page route
    QString path;                  // the matched path up to this route (page routes)
    QString pattern;
    QMap<QString, QString> pathParameters;
};

// The chain from the outermost route to the route of the location, or none when no
// route takes the whole path. Literal segments compare as written (case and escapes
// included); parameters take any one segment, decoded, the empty one too. One trailing
// "/" is ignored.
std::optional<std::vector<MatchStep>> matchRoutes(const std::vector<Route>& routes, const RouteLocation& location);

}  // namespace kx
