// The latest app release for this platform (the self-update check).
#pragma once

#include "core/network/api_client.h"
#include "data/models/release.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class ReleaseRepository {
public:
    explicit ReleaseRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Sent without a token. The service answers "NO_RELEASE" when it has none.
    QCoro::Task<ReleaseInfo> latest(ReleasePlatform platform, qint64 buildNumber);

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
