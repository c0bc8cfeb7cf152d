// What kind of network link the download engine sees: the current kind on request and a
// stream of changes. The system's source reads the connectivity monitor and, when it
// reports no link, asks DNS whether the internet answers anyway.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

class ConnectivityMonitor;
enum class ConnectionType;

enum class NetworkKind { none, wifi, cellular, ethernet, other };

QString networkKindName(NetworkKind kind);

// One listener's stream of kinds; listens until cancelled or destroyed.
class NetworkKindChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void cancel() = 0;

signals:
    void changed(kx::NetworkKind kind);
};

class NetworkKindProvider {
public:
    virtual ~NetworkKindProvider() = default;
    virtual QCoro::Task<NetworkKind> current() = 0;
    // A new stream on each call, owned by the caller.
    virtual std::unique_ptr<NetworkKindChanges> changes() = 0;
};

// Whether the internet answers; never fails.
using DnsReachability = std::function<QCoro::Task<bool>()>;
// Whether a host name resolves to at least one address within `timeout`; never fails.
using HostLookup = std::function<QCoro::Task<bool>(QString host, std::chrono::milliseconds timeout)>;

// A look-up with QHostInfo, any address family; errors and a time-out answer false.
QCoro::Task<bool> lookupHostAnswers(QString host, std::chrono::milliseconds timeout);

// Looks the names up one after another (3 s each) until one answers. `hosts` is asked at
// each test, so a configuration loaded later is seen.
DnsReachability dnsReachability(std::function<QStringList()> hosts, HostLookup lookup = lookupHostAnswers);

class ConnectivityNetworkKind final : public NetworkKindProvider {
public:
    static constexpr std::chrono::milliseconds lookupTimeout{3000};
    // A public resolver's name, asked after the service's own host.
    static const QString publicResolverHost;

    ConnectivityNetworkKind(std::shared_ptr<ConnectivityMonitor> monitor, DnsReachability dnsReachable);

    // A failed check of the monitor reads as an empty list (so DNS decides).
    QCoro::Task<NetworkKind> current() override;
    std::unique_ptr<NetworkKindChanges> changes() override;

    // Ethernet before Wi-Fi before mobile; any other entry is other; nothing (or only
    // none) is none.
    static NetworkKind fromResults(const QList<ConnectionType>& types);

private:
    std::shared_ptr<ConnectivityMonitor> m_monitor;
    DnsReachability m_dnsReachable;
};

// The app's network-kind source over the system's connectivity monitor; DNS asks the
// service's host (the loaded configuration's, else the built-in origin) and then a
// public resolver's.
extern const Provider<std::shared_ptr<NetworkKindProvider>> networkKindProvider;

}  // namespace kx
