/*
 * Turns the engine's running byte count into growth and, while the network is metered, adds that
 * growth to both the playback total and the pending batch. Statistics and network news arrive
 * separately and in either order; each refreshes the label, which stays empty until both are
 * known.
 */
#include "core/netquality/playback_data_meter.h"

#include "platform/async/spawn.h"

namespace kx {

namespace {

QString playbackMeterPrefix(NetKind kind) {
    switch (kind) {
    case NetKind::cellular:
        return QStringLiteral("Dữ liệu di động");
    case NetKind::wifi:
        return QStringLiteral("Wi-Fi tính phí");
    default:
        return QStringLiteral("Mạng tính phí");
    }
}

}  // namespace

PlaybackDataMeter::PlaybackDataMeter(std::shared_ptr<MonthlyDataUsage> store, MeteredBytesBatch::Clock clock,
                                     QObject* parent)
    : QObject(parent), m_batch(std::move(store), flushThreshold, std::move(clock)) {}

void PlaybackDataMeter::onEvent(const PlayerEvent& event) {
    if (const auto* stats = std::get_if<PlayerStats>(&event); stats && stats->networkBytes)
        onNetworkBytes(*stats->networkBytes);
}

void PlaybackDataMeter::onNetworkBytes(qint64 count) {
    if (m_closed || count < 0)
        return;
    const std::optional<qint64> previous = std::exchange(m_lastCount, count);
    m_hasStatistics = true;
    // A first count is taken whole, and so is one below the previous: 500 then 800 adds 300, and
    // 200 after that adds 200.
    const qint64 growth = (!previous || count < *previous) ? count : count - *previous;
    // The previous count is already replaced here, so bytes seen on an unmetered or unknown
    // network are skipped for good, not added once a metered one is set.
    if (growth > 0 && m_network && m_network->metered) {
        m_counter.addBytes(growth);
        m_batch.addPending(growth);
        if (m_batch.due())
            spawnDetached(flush());
    }
    updateLabel();
}

void PlaybackDataMeter::setNetwork(const NetworkInfo& info) {
    if (m_closed)
        return;
    m_network = info;
    updateLabel();
}

QCoro::Task<> PlaybackDataMeter::flush() {
    return m_batch.flush();
}

QCoro::Task<> PlaybackDataMeter::close() {
    if (m_closed)
        return []() -> QCoro::Task<> { co_return; }();
    m_closed = true;
    // The closed flag is set first, so a slot run by this label change already finds the meter
    // closed.
    setLabel(std::nullopt);
    return m_batch.flush();
}

void PlaybackDataMeter::updateLabel() {
    if (!m_hasStatistics || !m_network) {
        setLabel(std::nullopt);
        return;
    }
    setLabel(m_counter.label(*m_network, playbackMeterPrefix(m_network->kind)));
}

void PlaybackDataMeter::setLabel(std::optional<QString> next) {
    if (next == m_label)
        return;
    m_label = std::move(next);
    emit labelChanged();
}

}  // namespace kx
