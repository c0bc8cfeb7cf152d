#include "data/repositories/like_repository.h"

#include "data/models/account_json.h"

namespace kx {

namespace {
ApiClient::PostOptions movieIdBody(const QString& movieId) {
    ApiClient::PostOptions options;
    options.body = QJsonObject{{QStringLiteral("movieId"), movieId}};
    return options;
}
}  // namespace

QCoro::Task<LikeToggleResult> LikeRepository::toggle(QString movieId) {
    std::shared_ptr<ApiClient> api = m_api;
    const QJsonObject body =
        co_await api->post(QStringLiteral("/likes"), movieIdBody(movieId));
    co_return LikeToggleResult{account_json::strictBool(body.value(QLatin1String("liked"))),
                               account_json::jInt(body.value(QLatin1String("tuviGained")))};
}

}  // namespace kx
