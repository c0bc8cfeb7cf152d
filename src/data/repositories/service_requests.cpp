/*
 * Builds the pieces a repository hands to ApiClient: encoded paths and queries, option records and
 * request bodies, and small tasks. Query text goes through pathSegment, so a "&" or "=" inside a
 * value cannot split an item.
 */
#include "data/repositories/service_requests.h"

#include <QUrl>

namespace kx {

QString pathSegment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString withQuery(const QString& path, const QueryItems& items) {
    if (items.isEmpty())
        return path;
    // The path must not carry a query of its own, since "?" is added here whatever it holds.
    // "/progress" with movieId "a b" gives "/progress?movieId=a%20b".
    QString out = path + QLatin1Char('?');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('&');
        out += pathSegment(items[i].first) + QLatin1Char('=') + pathSegment(items[i].second);
    }
    return out;
}

ApiClient::GetOptions withoutToken() {
    ApiClient::GetOptions options;
    options.auth = false;
    return options;
}

ApiClient::GetOptions withOptionalToken() {
    ApiClient::GetOptions options;
    options.optionalAuth = true;
    return options;
}

ApiClient::PostOptions withBody(QJsonObject body) {
    ApiClient::PostOptions options;
    options.body = std::move(body);
    return options;
}

http::RequestBody orderedBody(const OrderedJsonObject& object) {
    return http::RequestBody::bytes(object.toText(), QStringLiteral("application/json"));
}

ApiClient::PostOptions withOrderedBody(const OrderedJsonObject& body) {
    ApiClient::PostOptions options;
    options.body = orderedBody(body);
    return options;
}

QCoro::Task<> ignoreAnswer(QCoro::Task<QJsonObject> request) {
    // A failed request still throws here; only the answer is dropped.
    co_await std::move(request);
}

QCoro::Task<> readyTask() {
    co_return;
}

}  // namespace kx
