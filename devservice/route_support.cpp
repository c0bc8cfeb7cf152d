/*
 * Reads tokens, numbers and pages out of a request, turning missing or unusable numbers into
 * workable ones.
 */
#include "devservice/route_support.h"

#include <algorithm>

namespace devservice {

std::optional<QString> bearerToken(const DevRequest& request) {
    if (!hasBearer(request))
        return std::nullopt;
    // Seven is the length of "Bearer ", which hasBearer has checked for.
    return QString::fromUtf8(request.header("authorization").mid(7).trimmed());
}

qint64 queryInt(const DevRequest& request, const QString& key, qint64 fallback) {
    if (!request.query.hasQueryItem(key))
        return fallback;
    bool ok = false;
    const qint64 value = request.query.queryItemValue(key, QUrl::FullyDecoded).toLongLong(&ok);
    return ok ? value : fallback;
}

QJsonArray PageRequest::slice(const QJsonArray& all) const {
    QJsonArray items;
    // Page 3 with limit 20 covers the indexes 40 to 59.
    const qint64 first = (page - 1) * limit;
    for (qint64 i = first; i < all.size() && i < first + limit; ++i)
        items.append(all.at(i));
    return items;
}

PageRequest pageRequest(const DevRequest& request, qint64 defaultLimit) {
    // The upper bounds keep (page - 1) * limit far from overflow.
    return {std::clamp<qint64>(queryInt(request, QStringLiteral("page"), 1), 1, 1 << 20),
            std::clamp<qint64>(queryInt(request, QStringLiteral("limit"), defaultLimit), 1, 200)};
}

}  // namespace devservice
