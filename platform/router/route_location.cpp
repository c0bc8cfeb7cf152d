/*
 * Splits a location into path and query, and the query into decoded pairs. The path stays encoded,
 * so an escaped "/" cannot split a segment.
 */
#include "platform/router/route_location.h"

#include "platform/router/uri_encoding.h"

namespace kx {

RouteQuery RouteQuery::parse(QStringView query) {
    RouteQuery result;
    for (QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        // The first "=" splits: "a=b=c" gives key "a" and value "b=c", while a bare "a" gets an
        // empty value.
        const qsizetype eq = pair.indexOf(u'=');
        const QStringView key = eq < 0 ? pair : pair.left(eq);
        const QStringView value = eq < 0 ? QStringView() : pair.mid(eq + 1);
        result.m_items.append({decodePercent(key, true), decodePercent(value, true)});
    }
    return result;
}

std::optional<QString> RouteQuery::value(const QString& key) const {
    for (const auto& [name, value] : m_items) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QString RouteQuery::valueOr(const QString& key, const QString& fallback) const {
    return value(key).value_or(fallback);
}

RouteLocation RouteLocation::parse(const QString& location) {
    RouteLocation result;
    // The fragment is cut first, so a "?" after "#" starts no query.
    const qsizetype hash = location.indexOf(u'#');
    result.text = hash < 0 ? location : location.left(hash);
    const qsizetype question = result.text.indexOf(u'?');
    result.path = question < 0 ? result.text : result.text.left(question);
    if (question >= 0)
        result.query = RouteQuery::parse(QStringView(result.text).mid(question + 1));
    return result;
}

QStringList RouteLocation::segments() const {
    if (!path.startsWith(u'/'))
        return {};
    // For "/" this gives one empty segment, which sets the root apart from a path without a
    // leading "/".
    return path.mid(1).split(u'/');
}

}  // namespace kx
