/*
 * Saves and reads watch positions over ApiClient. Each method starts its request and hands the
 * running task to readAnswer, together with a lambda that captures nothing, so the pending answer
 * needs no repository.
 */
#include "data/repositories/progress_repository.h"

#include "data/models/account_json_strict.h"
#include "data/repositories/service_requests.h"

#include <algorithm>

namespace kx {

// The two numbers are clamped separately, so a negative or oversized value is sent as the nearest
// limit instead of failing: a position of -5 goes out as 0 and a duration of 90,000 as 86,400.
QCoro::Task<bool> ProgressRepository::put(QString episodeId, qint64 positionSec, qint64 durationSec) {
    const QJsonObject body{{QStringLiteral("episodeId"), episodeId},
                           {QStringLiteral("positionSec"), std::clamp<qint64>(positionSec, 0, maxSeconds)},
                           {QStringLiteral("durationSec"), std::clamp<qint64>(durationSec, 0, maxSeconds)}};
    return readAnswer(m_api->put(QStringLiteral("/progress"), body), [](const QJsonObject& answer) {
        return account_json::jFlag(answer.value(QLatin1String("completed")));
    });
}

QCoro::Task<QList<ProgressItem>> ProgressRepository::forMovie(QString movieId) {
    const QString path = withQuery(QStringLiteral("/progress"), {{QStringLiteral("movieId"), movieId}});
    return readAnswer(m_api->get(path), [](const QJsonObject& body) {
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
