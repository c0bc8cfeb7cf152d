/*
 * Posts an episode id to the service and turns the JSON answer into an ExternalLink, raising an
 * ApiException when the parser finds no usable link in it. Errors of the client itself pass
 * through unchanged.
 */
#include "core/external_player/external_link_service.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"

#include <QJsonObject>

namespace kx {

ExternalLinkService::ExternalLinkService(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<ExternalLink> ExternalLinkService::fetch(QString episodeId) {
    // The coroutine's own pointer keeps the client alive across the await, even if this service is
    // destroyed meanwhile.
    std::shared_ptr<ApiClient> client = m_client;
    ApiClient::PostOptions options;
    options.body = QJsonObject{{QStringLiteral("episodeId"), episodeId}, {QStringLiteral("external"), true}};
    QCoro::Task<QJsonObject> call = client->post(QStringLiteral("/play"), std::move(options));
    const QJsonObject answer = co_await std::move(call);
    std::optional<ExternalLink> link = ExternalLink::fromJson(answer);
    if (!link)
        throw ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi không hợp lệ."));
    co_return std::move(*link);
}

const Provider<std::shared_ptr<ExternalLinkService>> externalLinkServiceProvider(
    "externalLinkServiceProvider",
    [](Ref& ref) { return std::make_shared<ExternalLinkService>(ref.watch(apiClientProvider)); });

}  // namespace kx
