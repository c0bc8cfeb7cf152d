/*
 * Sends the same post whether the title is being liked or unliked, so the new state is known only
 * from the service's answer, never from the call itself.
 */
#include "data/repositories/like_repository.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<LikeToggleResult> LikeRepository::toggle(QString movieId) {
    return readAnswer(
        m_api->post(QStringLiteral("/likes"), withBody({{QStringLiteral("movieId"), movieId}})),
        [](const QJsonObject& body) {
            return LikeToggleResult{account_json::jFlag(body.value(QLatin1String("liked"))),
                                    account_json::jInt(body.value(QLatin1String("tuviGained")))};
        });
}

}  // namespace kx
