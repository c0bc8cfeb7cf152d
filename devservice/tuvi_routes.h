// Watch time earned offline at POST "/api/v1/tuvi/offline" {batchId, seconds}: answers {}
// and credits each batch id once, so a batch sent again is not counted twice. Errors and
// stalls are scripted on the path through DevService::script.
#pragma once

#include <QHash>
#include <QString>

namespace devservice {

class DevService;

class DevTuviOffline {
public:
    // The service must outlive the route.
    explicit DevTuviOffline(DevService& service);

    // Seconds credited so far, each batch id once.
    qint64 creditedSeconds() const { return m_credited; }
    int batches() const { return int(m_batches.size()); }

private:
    QHash<QString, qint64> m_batches;
    qint64 m_credited = 0;
};

}  // namespace devservice
