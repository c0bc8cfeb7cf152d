#include "data/repositories/tv_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<TvApproveResult> TvRepository::approve(QString code, bool replaceDevice) {
    const std::optional<QString> normalized = normalizeTvCode(code);
    if (!normalized)
        throw ApiException(QStringLiteral("CODE_NOT_FOUND"), QStringLiteral("Mã không đúng hoặc đã hết hạn"), 404);
    const std::shared_ptr<ApiClient> client = m_client;  // the repository may go meanwhile
    const QJsonObject body{{QStringLiteral("code"), *normalized}, {QStringLiteral("replaceDevice"), replaceDevice}};
    // Started in a statement of its own (service_requests.h says why).
    QCoro::Task<QJsonObject> call = client->post(QStringLiteral("/tv/approve"), withBody(body));
    const QJsonObject answer = co_await std::move(call);
    co_return TvApproveResult::fromJson(answer);
}

}  // namespace kx
