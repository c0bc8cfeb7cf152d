/*
 * Walks the route table depth first with backtracking. The branch being tried lives in one shared
 * chain: a step is pushed before its children are tried and popped when they fail, so a failed
 * call leaves the chain as it found it. Steps point into the given table, which must outlive the
 * result.
 */
#include "platform/router/route_matcher.h"

#include "platform/router/uri_encoding.h"

namespace kx {

namespace {

QString joinPath(const QString& parent, const QStringList& segments) {
    if (segments.isEmpty())
        return parent.isEmpty() ? QStringLiteral("/") : parent;
    // A parent of "/" adds nothing, so "/" and "a" give "/a", not "//a".
    const QString base = (parent.isEmpty() || parent == u"/") ? QString() : parent;
    return base + u'/' + segments.join(u'/');
}

QStringList patternSegments(const QString& path) {
    const QString relative = path.startsWith(u'/') ? path.mid(1) : path;
    // The route "/" has no segments, so it consumes nothing and its children match from the same
    // position.
    return relative.isEmpty() ? QStringList() : relative.split(u'/');
}

// Whether segments are left to match; a last empty one (a trailing "/") does not count.
bool hasMore(const QStringList& segments, qsizetype position) {
    return !(position == segments.size() || (position == segments.size() - 1 && segments.last().isEmpty()));
}

bool matchInto(const std::vector<Route>& routes, const QStringList& segments, qsizetype position,
               const MatchStep& parent, std::vector<MatchStep>& chain) {
    for (const Route& route : routes) {
        if (route.isShell()) {
            // A shell takes no segments either: it repeats its parent's path and parameters.
            chain.push_back({&route, parent.path, parent.pattern, parent.pathParameters});
            if (matchInto(route.routes(), segments, position, parent, chain))
                return true;
            chain.pop_back();
            continue;
        }
        const QStringList pattern = patternSegments(route.path());
        // Keeps the segment lookups below in range.
        if (position + pattern.size() > segments.size())
            continue;
        MatchStep step{&route, {}, {}, parent.pathParameters};
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString& wanted = pattern[i];
            const QString& given = segments[position + i];
            if (wanted.startsWith(u':'))
                step.pathParameters.insert(wanted.mid(1), decodePercent(given));
            else
                matches = wanted == given;
        }
        if (!matches)
            continue;
        step.path = joinPath(parent.path, segments.mid(position, pattern.size()));
        step.pattern = joinPath(parent.pattern, pattern);
        const qsizetype next = position + pattern.size();
        chain.push_back(step);
        // A used-up path ends the search before any children are tried. With "/a/b", a route "/a"
        // whose children do not take "b" is dropped, and its next sibling gets a turn.
        if (!hasMore(segments, next) || matchInto(route.routes(), segments, next, step, chain))
            return true;
        chain.pop_back();
    }
    return false;
}

}  // namespace

std::optional<std::vector<MatchStep>> matchRoutes(const std::vector<Route>& routes, const RouteLocation& location) {
    const QStringList segments = location.segments();
    if (segments.isEmpty())
        return std::nullopt;
    std::vector<MatchStep> chain;
    if (!matchInto(routes, segments, 0, MatchStep{}, chain))
        return std::nullopt;
    return chain;
}

}  // namespace kx
