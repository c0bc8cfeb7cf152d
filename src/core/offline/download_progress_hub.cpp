/*
 * Passes reports on as a signal until closed; the dispose callback shares ownership of the hub, so
 * it closes a live object.
 */
#include "core/offline/download_progress_hub.h"

namespace kx {

void DownloadProgressHub::add(const DownloadProgress& progress) {
    if (!m_closed)
        emit progressed(progress);
}

const Provider<std::shared_ptr<DownloadProgressHub>> downloadProgressHubProvider(
    "downloadProgressHubProvider", [](Ref& ref) {
        auto hub = std::make_shared<DownloadProgressHub>();
        ref.onDispose([hub] { hub->close(); });
        return hub;
    });

}  // namespace kx
