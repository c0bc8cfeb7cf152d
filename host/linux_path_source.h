// The network-path monitor on Linux: the kernel's routing and link changes, heard on
// an rtnetlink socket, and NetworkManager's metered flag over the system bus when
// NetworkManager runs. When NetworkManager leaves the bus the flag is forgotten, as if it
// had never run. Everything happens on the UI thread's loop.
#pragma once

#include "linux_net_reader.h"
#include "net_path.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/types.h>

class QDBusPendingCallWatcher;
class QSocketNotifier;
struct sockaddr_nl;

namespace korvanta_host {

// Reads one netlink message into `buffer`, as recvfrom does: its size, or -1 with errno
// set.
using NetlinkReceive = std::function<ssize_t(char* buffer, size_t size, sockaddr_nl* sender, socklen_t* senderSize)>;

// Reads the socket until it is empty. True when the tables are worth reading again: the
// kernel (port 0) told of a change, or the socket overflowed (ENOBUFS), which means
// changes were dropped unheard; reading goes on after an overflow.
bool drainNetlink(const NetlinkReceive& receive);

class LinuxPathSource : public QObject, public PathSource {
    Q_OBJECT
public:
    // `systemBusAddress`: a private bus standing in for the system bus (tests); empty: the
    // system bus.
    explicit LinuxPathSource(NetRoots roots = {}, QString systemBusAddress = {}, QObject* parent = nullptr);
    ~LinuxPathSource() override;

    NetPath currentPath() override;
    // A delivery after start, then one per burst of kernel changes (a burst of netlink
    // messages within a fraction of a second counts as one change) and one per change
    // of NetworkManager's metered flag. Without rtnetlink the tables are polled and a
    // delivery made only when the path differs.
    void start(std::function<void(const NetPath&)> onPath) override;

private slots:
    void networkManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                         const QStringList& invalidated);

private:
    bool openNetlink();
    void readNetlink();
    void watchNetworkManager();
    void askMetered();
    void meteredReply(QDBusPendingCallWatcher* call);
    void networkManagerLeft();
    void deliver();
    void poll();

    NetRoots m_roots;
    QString m_privateBusName;  // set when this object opened its own bus connection
    QDBusConnection m_bus;
    std::function<void(const NetPath&)> m_onPath;
    std::optional<NmMetered> m_metered;
    int m_netlink = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_burst;
    QTimer m_poll;
    std::optional<NetPath> m_lastDelivered;
};

}  // namespace korvanta_host
