// Where the running download's progress reports meet their listeners: the downloads
// screens and the metered data meter. Any number may listen; each hears what comes after
// it connected.
#pragma once

#include "core/offline/download_progress.h"
#include "platform/provider/provider.h"

#include <QObject>

#include <memory>

namespace kx {

class DownloadProgressHub : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Ignored once closed.
    void add(const DownloadProgress& progress);
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

signals:
    void progressed(const kx::DownloadProgress& progress);

private:
    bool m_closed = false;
};

// Closed when the provider is disposed.
extern const Provider<std::shared_ptr<DownloadProgressHub>> downloadProgressHubProvider;

}  // namespace kx
