// Asks the service for an episode's external link.
#pragma once

#include "core/external_player/external_link.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class ApiClient;

class ExternalLinkService {
public:
    explicit ExternalLinkService(std::shared_ptr<ApiClient> client);

    // POST "/play" {"episodeId", "external": true}. Throws ApiException: the client's own,
    // or "BAD_RESPONSE" when the answer carries no usable link.
    QCoro::Task<ExternalLink> fetch(QString episodeId);

private:
    std::shared_ptr<ApiClient> m_client;
};

// Over the app's service client.
extern const Provider<std::shared_ptr<ExternalLinkService>> externalLinkServiceProvider;

}  // namespace kx
