#include "data/repositories/favorite_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

namespace {
ApiClient::PostOptions movieIdBody(const QString& movieId) {
    ApiClient::PostOptions options;
    options.body = QJsonObject{{QStringLiteral("movieId"), movieId}};
    return options;
}
}  // namespace

QCoro::Task<QList<FavoriteItem>> FavoriteRepository::list() {
    return getAndRead<QList<FavoriteItem>>(m_api, QStringLiteral("/favorites"), {}, [](const QJsonObject& body) {
        QList<FavoriteItem> items;
        for (const QJsonObject& object : account_json::jList(body.value(QLatin1String("items")))) {
            FavoriteItem item = FavoriteItem::fromJson(object);
            if (!item.movie.id.isEmpty())
                items.append(std::move(item));
        }
        return items;
    });
}

QCoro::Task<> FavoriteRepository::add(QString movieId) {
    std::shared_ptr<ApiClient> api = m_api;
    co_await api->post(QStringLiteral("/favorites"), movieIdBody(movieId));
}

QCoro::Task<> FavoriteRepository::remove(QString movieId) {
    std::shared_ptr<ApiClient> api = m_api;
    co_await api->del(QStringLiteral("/favorites/") + pathSegment(movieId));
}

}  // namespace kx
