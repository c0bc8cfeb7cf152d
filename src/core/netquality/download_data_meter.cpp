#include "core/netquality/download_data_meter.h"

#include "platform/async/spawn.h"

#include <utility>

namespace kx {

DownloadDataMeter::DownloadDataMeter(std::shared_ptr<MonthlyDataUsage> store, MeteredBytesBatch::Clock clock)
    : m_batch(std::move(store), flushThreshold, std::move(clock)) {}

void DownloadDataMeter::onProgress(const DownloadProgress& progress) {
    if (m_closed || progress.downloadedBytes < 0)
        return;
    const auto stored = m_lastBytes.constFind(progress.id);
    const std::optional<qint64> previous =
        stored == m_lastBytes.cend() ? std::nullopt : std::optional<qint64>(*stored);
    m_lastBytes.insert(progress.id, progress.downloadedBytes);
    if (!previous)
        return;
    const qint64 growth = progress.downloadedBytes < *previous ? progress.downloadedBytes
                                                               : progress.downloadedBytes - *previous;
    if (growth <= 0)
        return;
    if (!m_network) {
        m_bytesBeforeNetwork += growth;
        return;
    }
    if (m_network->metered)
        addPending(growth);
}

void DownloadDataMeter::setNetwork(const NetworkInfo& info) {
    if (m_closed)
        return;
    const bool first = !m_network;
    m_network = info;
    if (first && info.metered)
        addPending(std::exchange(m_bytesBeforeNetwork, 0));
    m_bytesBeforeNetwork = 0;
}

void DownloadDataMeter::addPending(qint64 bytes) {
    if (bytes <= 0)
        return;
    m_batch.addPending(bytes);
    if (m_batch.due())
        spawnDetached(flush());
}

QCoro::Task<> DownloadDataMeter::flush() {
    return m_batch.flush();
}

QCoro::Task<> DownloadDataMeter::close() {
    if (m_closed)
        return []() -> QCoro::Task<> { co_return; }();
    m_closed = true;
    return m_batch.flush();
}

}  // namespace kx
