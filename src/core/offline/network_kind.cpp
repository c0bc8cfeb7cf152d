/*
 * Turns the connectivity monitor's list of connection types into one network kind, and asks DNS
 * when the list shows no link. A single request and a change stream share the same resolving step.
 * A stream hands each new list to a detached coroutine; these take turns on a queue and report a
 * kind when it differs from the last one. What the coroutines need lives in a shared state, so a
 * stream can be cancelled or destroyed while a DNS test is still running.
 */
#include "core/offline/network_kind.h"

#include "core/network/api_client.h"
#include "platform/async/completion.h"
#include "platform/async/serial_queue.h"
#include "platform/async/spawn.h"
#include "platform/connectivity/connectivity_monitor.h"
#include "platform/connectivity/network_manager_connectivity.h"

#include <QHostInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace kx {

namespace {

// What one look-up shares with its answer and its time-out, either of which may come first.
struct HostLookupState {
    Completion done;
    bool answer = false;
    int lookupId = -1;
    QTimer timer;
    // Receiver of both callbacks: once the state is destroyed, Qt drops a callback that has not
    // run yet.
    QObject context;

    // The first caller settles the result; a later answer or time-out is ignored.
    void finish(bool reachable) {
        if (done.isCompleted())
            return;
        answer = reachable;
        // The answer is stored and the timer stopped before completing, because completing may let
        // the waiter run on.
        timer.stop();
        done.complete();
    }
};

// DNS is asked just when the list gives none; without a DNS test, none stands.
QCoro::Task<NetworkKind> resolveNetworkKind(QList<ConnectionType> types, DnsReachability dnsReachable) {
    const NetworkKind kind = ConnectivityNetworkKind::fromResults(types);
    if (kind != NetworkKind::none || !dnsReachable)
        co_return kind;
    bool reachable = false;
    // Covers both the call and the wait, so a failure in either reads as unreachable.
    try {
        auto asking = dnsReachable();
        reachable = co_await std::move(asking);
    } catch (...) {
        reachable = false;
    }
    // Something answers although no link is reported: treated as a wired link.
    co_return reachable ? NetworkKind::ethernet : NetworkKind::none;
}

// What one stream shares with its resolutions in flight, which may outlive it.
struct NetworkKindStreamState {
    DnsReachability dnsReachable;
    SerialQueue queue;
    std::optional<QList<ConnectionType>> lastList;
    std::optional<NetworkKind> lastKind;
    // Coroutines check this after each wait before they touch the stream.
    NetworkKindChanges* stream = nullptr;  // null once cancelled
};

// Takes the state by shared pointer so that the queue and the last kind outlive the stream while
// this waits.
QCoro::Task<> resolveNetworkKindChange(std::shared_ptr<NetworkKindStreamState> state, QList<ConnectionType> types) {
    auto waiting = state->queue.acquire();
    // Held until the coroutine ends, so one resolution at a time reads and updates the last kind.
    const SerialQueue::Turn turn = co_await std::move(waiting);
    // The stream may have been cancelled while this waited for its turn; no DNS test is started
    // then.
    if (!state->stream)
        co_return;
    auto resolving = resolveNetworkKind(std::move(types), state->dnsReachable);
    const NetworkKind kind = co_await std::move(resolving);
    // Checked again because the DNS test may take seconds. The last kind starts empty, so the
    // first result is reported even when it is none.
    if (!state->stream || state->lastKind == kind)
        co_return;
    // Stored before the signal, since a listener may cancel or destroy the stream from its slot;
    // nothing is touched afterwards.
    state->lastKind = kind;
    emit state->stream->changed(kind);
}

class ConnectivityNetworkKindChanges final : public NetworkKindChanges {
public:
    ConnectivityNetworkKindChanges(const std::shared_ptr<ConnectivityMonitor>& monitor, DnsReachability dnsReachable)
        : m_state(std::make_shared<NetworkKindStreamState>()) {
        m_state->dnsReachable = std::move(dnsReachable);
        m_state->stream = this;
        m_events = connect(monitor.get(), &ConnectivityMonitor::connectivityChanged, this,
                           [this](const QList<ConnectionType>& types) { onList(types); });
    }
    ~ConnectivityNetworkKindChanges() override { cancel(); }

    void cancel() override {
        disconnect(m_events);
        // Disconnecting stops new lists; clearing the pointer is what silences resolutions already
        // in flight.
        m_state->stream = nullptr;
    }

private:
    void onList(const QList<ConnectionType>& types) {
        // The comparison minds order: the same types reordered are resolved again, and the check
        // on the last kind then keeps the stream quiet.
        if (m_state->lastList == types)
            return;
        m_state->lastList = types;
        spawnDetached(resolveNetworkKindChange(m_state, types));
    }

    std::shared_ptr<NetworkKindStreamState> m_state;
    QMetaObject::Connection m_events;
};

}  // namespace

QString networkKindName(NetworkKind kind) {
    switch (kind) {
    case NetworkKind::none:
        return QStringLiteral("none");
    case NetworkKind::wifi:
        return QStringLiteral("wifi");
    case NetworkKind::cellular:
        return QStringLiteral("cellular");
    case NetworkKind::ethernet:
        return QStringLiteral("ethernet");
    case NetworkKind::other:
        return QStringLiteral("other");
    }
    // Reached just by a value outside the enumerators.
    return {};
}

QCoro::Task<bool> lookupHostAnswers(QString host, std::chrono::milliseconds timeout) {
    if (host.isEmpty())
        co_return false;
    // Both callbacks hold weak pointers. The timer belongs to the state, so a strong pointer in
    // its callback would keep the state alive through itself.
    auto state = std::make_shared<HostLookupState>();
    state->timer.setSingleShot(true);
    QObject::connect(&state->timer, &QTimer::timeout, &state->context, [weak = std::weak_ptr(state)] {
        if (const auto alive = weak.lock()) {
            // The id stays -1 until lookupHost has returned one, so there is nothing to abort
            // before that.
            if (alive->lookupId >= 0)
                QHostInfo::abortHostLookup(alive->lookupId);
            alive->finish(false);
        }
    });
    state->lookupId = QHostInfo::lookupHost(host, &state->context, [weak = std::weak_ptr(state)](const QHostInfo& info) {
        if (const auto alive = weak.lock())
            alive->finish(info.error() == QHostInfo::NoError && !info.addresses().isEmpty());
    });
    // Skipped when the answer has already arrived by the time lookupHost returns.
    if (!state->done.isCompleted())
        state->timer.start(timeout);
    co_await state->done;
    co_return state->answer;
}

DnsReachability dnsReachability(std::function<QStringList()> hosts, HostLookup lookup) {
    return [hosts = std::move(hosts), lookup = std::move(lookup)]() -> QCoro::Task<bool> {
        // Copies: the function object may be gone before the coroutine ends.
        const QStringList names = hosts ? hosts() : QStringList();
        const HostLookup ask = lookup;
        // The inner lambda captures nothing: parameters are kept in the coroutine's own frame,
        // while captures would vanish with the lambda object.
        return [](QStringList hostNames, HostLookup asking) -> QCoro::Task<bool> {
            for (const QString& name : hostNames) {
                bool answered = false;
                // A failure for one name counts as no answer and the next is tried. With two
                // silent names the test takes about 2 x 3 s = 6 s.
                try {
                    auto looking = asking(name, ConnectivityNetworkKind::lookupTimeout);
                    answered = co_await std::move(looking);
                } catch (...) {
                    answered = false;
                }
                if (answered)
                    co_return true;
            }
            co_return false;
        }(names, ask);
    };
}

const QString ConnectivityNetworkKind::publicResolverHost = QStringLiteral("one.one.one.one");

ConnectivityNetworkKind::ConnectivityNetworkKind(std::shared_ptr<ConnectivityMonitor> monitor,
                                                 DnsReachability dnsReachable)
    : m_monitor(std::move(monitor)), m_dnsReachable(std::move(dnsReachable)) {}

QCoro::Task<NetworkKind> ConnectivityNetworkKind::current() {
    // Local copies let the coroutine finish even if this object is destroyed during a wait.
    const std::shared_ptr<ConnectivityMonitor> monitor = m_monitor;
    const DnsReachability dnsReachable = m_dnsReachable;
    QList<ConnectionType> types;
    try {
        auto checking = monitor->checkConnectivity();
        types = co_await std::move(checking);
    } catch (...) {
        types.clear();
    }
    auto resolving = resolveNetworkKind(std::move(types), dnsReachable);
    co_return co_await std::move(resolving);
}

std::unique_ptr<NetworkKindChanges> ConnectivityNetworkKind::changes() {
    return std::make_unique<ConnectivityNetworkKindChanges>(m_monitor, m_dnsReachable);
}

// The order of the checks sets the priority, not the order of the list: mobile followed by wifi
// gives wifi.
NetworkKind ConnectivityNetworkKind::fromResults(const QList<ConnectionType>& types) {
    if (types.contains(ConnectionType::ethernet))
        return NetworkKind::ethernet;
    if (types.contains(ConnectionType::wifi))
        return NetworkKind::wifi;
    if (types.contains(ConnectionType::mobile))
        return NetworkKind::cellular;
    for (const ConnectionType type : types) {
        if (type != ConnectionType::none)
            return NetworkKind::other;
    }
    return NetworkKind::none;
}

const Provider<std::shared_ptr<NetworkKindProvider>> networkKindProvider(
    "networkKindProvider", [](Ref& ref) -> std::shared_ptr<NetworkKindProvider> {
        const ApiBaseResolver apiBase = ref.watch(apiBaseResolverProvider);
        // Runs at each DNS test and asks the resolver anew. A failing resolver or an address
        // without a host leaves just the public name.
        auto hosts = [apiBase] {
            QString serviceHost;
            try {
                serviceHost = QUrl(apiBase ? apiBase() : QString()).host();
            } catch (...) {
                serviceHost.clear();
            }
            QStringList names;
            if (!serviceHost.isEmpty())
                names << serviceHost;
            names << ConnectivityNetworkKind::publicResolverHost;
            return names;
        };
        return std::make_shared<ConnectivityNetworkKind>(systemConnectivityMonitor(), dnsReachability(hosts));
    });

}  // namespace kx
