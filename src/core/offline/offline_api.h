// The service call that issues download links.
#pragma once

#include "core/offline/download_url_info.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class ApiClient;

class OfflineApi {
public:
    virtual ~OfflineApi() = default;
    // Fails with ApiException.
    virtual QCoro::Task<DownloadUrlInfo> downloadUrl(QString episodeId, QString sourceId) = 0;
};

// POST "/offline/download-url" {"episodeId", "sourceId"} with the user's token.
class ApiClientOfflineApi final : public OfflineApi {
public:
    explicit ApiClientOfflineApi(std::shared_ptr<ApiClient> client);
    QCoro::Task<DownloadUrlInfo> downloadUrl(QString episodeId, QString sourceId) override;

private:
    std::shared_ptr<ApiClient> m_client;
};

// Over the app's service client.
extern const Provider<std::shared_ptr<OfflineApi>> offlineApiProvider;

}  // namespace kx
