// Counts the bytes of the offline downloads while the network is metered and hands them
// to the month store in batches. One for the app.
#pragma once

#include "core/netquality/metered_bytes_batch.h"
#include "core/netquality/network_info.h"
#include "core/offline/download_progress.h"

#include <QHash>

#include <optional>

namespace kx {

class DownloadDataMeter {
public:
    static constexpr qint64 flushThreshold = 50'000'000;

    explicit DownloadDataMeter(std::shared_ptr<MonthlyDataUsage> store, MeteredBytesBatch::Clock clock = {});

    // The first report of a run (made before its first byte, also for a resumed one)
    // only sets its starting point. Bytes seen off a metered network are passed over for
    // good; those seen before the first network value count against that network.
    void onProgress(const DownloadProgress& progress);
    void setNetwork(const NetworkInfo& info);
    QCoro::Task<> flush();
    // Hands over what is pending; later calls do nothing.
    QCoro::Task<> close();

    qint64 pendingBytes() const { return m_batch.pending(); }
    bool isClosed() const { return m_closed; }

private:
    void addPending(qint64 bytes);

    MeteredBytesBatch m_batch;
    std::optional<NetworkInfo> m_network;
    QHash<QString, qint64> m_lastBytes;
    qint64 m_bytesBeforeNetwork = 0;
    bool m_closed = false;
};

}  // namespace kx
