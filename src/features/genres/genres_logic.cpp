/*
 * Builds the genre browser's links, adding a query string only when a filter is given.
 */
#include "features/genres/genres_logic.h"

#include <QUrlQuery>

namespace kx {

QString genresPath(std::optional<int> status, const std::optional<QString>& sort) {
    QUrlQuery query;
    if (status)
        query.addQueryItem(QStringLiteral("trang-thai"), QString::number(*status));
    if (sort)
        query.addQueryItem(QStringLiteral("sap-xep"), *sort);
    const QString base = QStringLiteral("/the-loai");
    return query.isEmpty() ? base : base + u'?' + query.toString(QUrl::FullyEncoded);
}

const QString& genresAiringPath() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QString path = genresPath(0, QStringLiteral("latest"));
    return path;
}

}  // namespace kx
