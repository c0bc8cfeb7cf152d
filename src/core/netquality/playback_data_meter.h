// Counts the network bytes of one player engine while the network is metered: a total for
// this playback with the chip's text, and batches handed to the month store.
#pragma once

#include "core/netquality/metered_bytes_batch.h"
#include "core/netquality/network_info.h"
#include "core/netquality/session_data_counter.h"
#include "core/player/player_event.h"

#include <QObject>

#include <optional>

namespace kx {

class PlaybackDataMeter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 flushThreshold = 10'000'000;

    PlaybackDataMeter(std::shared_ptr<MonthlyDataUsage> store, MeteredBytesBatch::Clock clock = {},
                      QObject* parent = nullptr);

    // Statistics with a byte count go to onNetworkBytes; other events are ignored.
    void onEvent(const PlayerEvent& event);
    // The engine's cumulative byte count. Only growth seen on a known metered network
    // counts; a count below the previous one means the counter started again.
    void onNetworkBytes(qint64 count);
    void setNetwork(const NetworkInfo& info);
    QCoro::Task<> flush();
    // Hides the label at once, then hands over what is pending; later calls do nothing.
    QCoro::Task<> close();

    // What the chip shows; none hides it.
    const std::optional<QString>& label() const { return m_label; }
    qint64 sessionBytes() const { return m_counter.total(); }
    qint64 pendingBytes() const { return m_batch.pending(); }
    bool isClosed() const { return m_closed; }

signals:
    void labelChanged();

private:
    void updateLabel();
    void setLabel(std::optional<QString> next);

    MeteredBytesBatch m_batch;
    std::optional<NetworkInfo> m_network;
    std::optional<qint64> m_lastCount;
    bool m_hasStatistics = false;
    SessionDataCounter m_counter;
    std::optional<QString> m_label;
    bool m_closed = false;
};

}  // namespace kx
