#include "core/netquality/connectivity_network_info_source.h"

#include "core/netquality/network_info_rules.h"
#include "platform/async/serial_queue.h"
#include "platform/async/spawn.h"

#include <optional>

namespace kx {

namespace {

QCoro::Task<QList<ConnectionType>> readConnectionTypes(std::shared_ptr<ConnectivityMonitor> monitor) {
    try {
        auto checking = monitor->checkConnectivity();
        co_return co_await std::move(checking);
    } catch (...) {
    }
    // Connected, of another kind: a failed check never reads as no network.
    const QList<ConnectionType> otherKind{ConnectionType::other};
    co_return otherKind;
}

QCoro::Task<NetworkInfo> evaluateConnectionTypes(QList<ConnectionType> types, std::shared_ptr<PlatformNetProbe> probe) {
    const NetKind kind = netKindFromConnectivity(types);
    if (kind == NetKind::none || !probe)
        co_return combineNetworkInfo(kind, std::nullopt);
    std::optional<PlatformNetState> reading;
    try {
        auto asking = probe->read();
        reading = co_await std::move(asking);
    } catch (...) {
        reading.reset();
    }
    co_return combineNetworkInfo(kind, reading);
}

// What one stream shares with its evaluations in flight, which may outlive it.
struct NetworkInfoStreamState {
    std::shared_ptr<ConnectivityMonitor> monitor;
    std::shared_ptr<PlatformNetProbe> probe;
    SerialQueue queue;
    std::optional<NetworkInfo> lastEmitted;
    NetworkInfoChanges* stream = nullptr;  // null once cancelled
};

// One trigger: a new list from the monitor, or (without one) a probe event.
QCoro::Task<> evaluateTrigger(std::shared_ptr<NetworkInfoStreamState> state,
                              std::optional<QList<ConnectionType>> types) {
    auto waiting = state->queue.acquire();
    const SerialQueue::Turn turn = co_await std::move(waiting);
    if (!state->stream)
        co_return;
    if (!types) {
        auto reading = readConnectionTypes(state->monitor);
        types = co_await std::move(reading);
    }
    auto evaluating = evaluateConnectionTypes(*types, state->probe);
    const NetworkInfo info = co_await std::move(evaluating);
    if (!state->stream || state->lastEmitted == info)
        co_return;
    state->lastEmitted = info;
    emit state->stream->changed(info);
}

class ConnectivityNetworkInfoChanges final : public NetworkInfoChanges {
public:
    ConnectivityNetworkInfoChanges(std::shared_ptr<ConnectivityMonitor> monitor,
                                   std::shared_ptr<PlatformNetProbe> probe)
        : m_state(std::make_shared<NetworkInfoStreamState>()) {
        m_state->monitor = std::move(monitor);
        m_state->probe = std::move(probe);
        m_state->stream = this;
        // Errors of either source are not listened to: they are dropped, the stream goes on.
        m_monitorEvents = connect(m_state->monitor.get(), &ConnectivityMonitor::connectivityChanged, this,
                                  [this](const QList<ConnectionType>& types) { trigger(types); });
        if (PlatformNetChanges* probeEvents = m_state->probe ? m_state->probe->changes() : nullptr)
            m_probeEvents = connect(probeEvents, &PlatformNetChanges::changed, this, [this] { trigger(std::nullopt); });
    }
    ~ConnectivityNetworkInfoChanges() override { cancel(); }

    void cancel() override {
        disconnect(m_monitorEvents);
        disconnect(m_probeEvents);
        m_state->stream = nullptr;
    }

private:
    void trigger(std::optional<QList<ConnectionType>> types) {
        spawnDetached(evaluateTrigger(m_state, std::move(types)));
    }

    std::shared_ptr<NetworkInfoStreamState> m_state;
    QMetaObject::Connection m_monitorEvents;
    QMetaObject::Connection m_probeEvents;
};

}  // namespace

ConnectivityNetworkInfoSource::ConnectivityNetworkInfoSource(std::shared_ptr<ConnectivityMonitor> monitor,
                                                             std::shared_ptr<PlatformNetProbe> probe)
    : m_monitor(std::move(monitor)), m_probe(std::move(probe)) {}

QCoro::Task<NetworkInfo> ConnectivityNetworkInfoSource::current() const {
    std::shared_ptr<PlatformNetProbe> probe = m_probe;
    auto reading = readConnectionTypes(m_monitor);
    const QList<ConnectionType> types = co_await std::move(reading);
    auto evaluating = evaluateConnectionTypes(types, std::move(probe));
    co_return co_await std::move(evaluating);
}

std::unique_ptr<NetworkInfoChanges> ConnectivityNetworkInfoSource::changes() const {
    return std::make_unique<ConnectivityNetworkInfoChanges>(m_monitor, m_probe);
}

}  // namespace kx
