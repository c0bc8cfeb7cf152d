/*
 * Reads, adds and removes favourites under "/favorites". Adding names the title in the body,
 * removing names it in the path, and neither hands back the service's answer.
 */
#include "data/repositories/favorite_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<QList<FavoriteItem>> FavoriteRepository::list() {
    return readAnswer(m_api->get(QStringLiteral("/favorites")), [](const QJsonObject& body) {
        QList<FavoriteItem> items;
        for (const QJsonObject& object : account_json::jList(body.value(QLatin1String("items")))) {
            FavoriteItem item = FavoriteItem::fromJson(object);
            // Three entries of which one has an empty title id give a list of two.
            if (!item.movie.id.isEmpty())
                items.append(std::move(item));
        }
        return items;
    });
}

QCoro::Task<> FavoriteRepository::add(QString movieId) {
    return ignoreAnswer(m_api->post(QStringLiteral("/favorites"), withBody({{QStringLiteral("movieId"), movieId}})));
}

QCoro::Task<> FavoriteRepository::remove(QString movieId) {
    return ignoreAnswer(m_api->del(QStringLiteral("/favorites/") + pathSegment(movieId)));
}

}  // namespace kx
