/*
 * Requests a download link for an episode and source through the service client and parses the
 * JSON answer; a failed request or parse passes to the caller.
 */
#include "core/offline/offline_api.h"

#include "core/network/api_client.h"

#include <QJsonObject>

namespace kx {

ApiClientOfflineApi::ApiClientOfflineApi(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<DownloadUrlInfo> ApiClientOfflineApi::downloadUrl(QString episodeId, QString sourceId) {
    // The local copy keeps the client alive until the answer arrives, even if this object is
    // destroyed meanwhile.
    std::shared_ptr<ApiClient> client = m_client;
    ApiClient::PostOptions options;
    options.body = QJsonObject{{QStringLiteral("episodeId"), episodeId}, {QStringLiteral("sourceId"), sourceId}};
    QCoro::Task<QJsonObject> call = client->post(QStringLiteral("/offline/download-url"), std::move(options));
    const QJsonObject answer = co_await std::move(call);
    co_return DownloadUrlInfo::fromJson(answer);
}

const Provider<std::shared_ptr<OfflineApi>> offlineApiProvider("offlineApiProvider", [](Ref& ref) {
    return std::shared_ptr<OfflineApi>(std::make_shared<ApiClientOfflineApi>(ref.watch(apiClientProvider)));
});

}  // namespace kx
