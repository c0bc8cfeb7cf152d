#include "core/netquality/download_data_meter.h"

#include "platform/async/spawn.h"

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
    if (growth <= 0 || !m_network || !m_network->metered)
        return;
    m_batch.addPending(growth);
    if (m_batch.due())
        spawnDetached(flush());
}

void DownloadDataMeter::setNetwork(const NetworkInfo& info) {
    if (!m_closed)
        m_network = info;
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
