#include "devservice/route_support.h"

#include <QDateTime>

#include <algorithm>

namespace devservice {

std::optional<QString> bearerToken(const DevRequest& request) {
    const QByteArray header = request.header("authorization");
    if (!header.startsWith("Bearer ") || header.size() <= 7)
        return std::nullopt;
    return QString::fromUtf8(header.mid(7));
}

DevReply unauthorized() {
    return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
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
    const qint64 first = (page - 1) * limit;
    for (qint64 i = first; i < all.size() && i < first + limit; ++i)
        items.append(all.at(i));
    return items;
}

PageRequest pageRequest(const DevRequest& request, qint64 defaultLimit) {
    return {std::clamp<qint64>(queryInt(request, QStringLiteral("page"), 1), 1, 1 << 20),
            std::clamp<qint64>(queryInt(request, QStringLiteral("limit"), defaultLimit), 1, 200)};
}

QString nowText() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

}  // namespace devservice
