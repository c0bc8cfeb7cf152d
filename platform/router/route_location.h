// A location as the router sees it: a path beginning with "/" and an optional query.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// The decoded query parameters of a location, in their order. A key may repeat; a
// lookup answers its first value.
class RouteQuery {
public:
    // Parses the text after "?": pairs joined by "&", "+" and percent escapes decoded.
    static RouteQuery parse(QStringView query);

    std::optional<QString> value(const QString& key) const;
    QString valueOr(const QString& key, const QString& fallback = {}) const;
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<QPair<QString, QString>>& items() const { return m_items; }

    friend bool operator==(const RouteQuery&, const RouteQuery&) = default;

private:
    QList<QPair<QString, QString>> m_items;
};

struct RouteLocation {
    QString text;   // path and query as given; a fragment is dropped
    QString path;   // still percent-encoded
    RouteQuery query;

    static RouteLocation parse(const QString& location);
    // The path's segments after the leading "/", still encoded ("/a/b/" gives a, b, "").
    // Empty when the path does not begin with "/".
    QStringList segments() const;
};

}  // namespace kx
