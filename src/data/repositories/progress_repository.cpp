#include "data/repositories/progress_repository.h"

#include "data/repositories/service_requests.h"

#include <algorithm>

namespace kx {

QCoro::Task<bool> ProgressRepository::put(QString episodeId, qint64 positionSec, qint64 durationSec) {
    const QJsonObject sent{{QStringLiteral("episodeId"), episodeId},
                           {QStringLiteral("positionSec"), std::clamp<qint64>(positionSec, 0, maxSeconds)},
                           {QStringLiteral("durationSec"), std::clamp<qint64>(durationSec, 0, maxSeconds)}};
    std::shared_ptr<ApiClient> api = m_api;
    const QJsonObject body = co_await api->put(QStringLiteral("/progress"), sent);
    co_return account_json::strictBool(body.value(QLatin1String("completed")));
}

QCoro::Task<QList<ProgressItem>> ProgressRepository::forMovie(QString movieId) {
    return getAndRead<QList<ProgressItem>>(
        m_api, withQuery(QStringLiteral("/progress"), {{QStringLiteral("movieId"), movieId}}), {},
        [](const QJsonObject& body) {
            QList<ProgressItem> items;
            for (const QJsonObject& object : account_json::jList(body.value(QLatin1String("items")))) {
                ProgressItem item = ProgressItem::fromJson(object);
                if (!item.episodeId.isEmpty())
                    items.append(std::move(item));
            }
            return items;
        });
}

}  // namespace kx
