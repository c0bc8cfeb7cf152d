/*
 * Tells a callback about the network path when something that may affect it changes. Kernel
 * messages serve only as triggers and NetworkManager supplies the metered flag; the rest of the
 * path is read anew from the tables by each delivery. Starting sets the callback, opens the
 * netlink socket or falls back to polling, subscribes to the bus and queues a first delivery. From
 * then on kernel changes reach the callback through the burst timer, while metered changes are
 * delivered directly.
 */
#include "linux_path_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QUuid>
#include <QDBusVariant>
#include <QSocketNotifier>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace korvanta_host {

namespace {
const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int burstMs = 250;
constexpr int pollMs = 5000;
}  // namespace

LinuxPathSource::LinuxPathSource(NetRoots roots, QString systemBusAddress, QObject* parent)
    : QObject(parent), m_roots(std::move(roots)),
      m_bus(systemBusAddress.isEmpty() ? QDBusConnection::systemBus() : QDBusConnection(QString())) {
    if (!systemBusAddress.isEmpty()) {
        // Qt finds bus connections by name across the process, so a random name keeps two sources
        // from sharing one and lets the destructor close just its own.
        m_privateBusName = QStringLiteral("kx-path-source-") + QUuid::createUuid().toString(QUuid::Id128);
        m_bus = QDBusConnection::connectToBus(systemBusAddress, m_privateBusName);
    }
    m_burst.setSingleShot(true);
    m_burst.setInterval(burstMs);
    connect(&m_burst, &QTimer::timeout, this, &LinuxPathSource::deliver);
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &LinuxPathSource::poll);
}

LinuxPathSource::~LinuxPathSource() {
    // The notifier goes before the descriptor is closed, or it would watch a closed number that
    // the system may hand out again.
    m_notifier.reset();
    if (m_netlink >= 0)
        ::close(m_netlink);
    if (!m_privateBusName.isEmpty())
        QDBusConnection::disconnectFromBus(m_privateBusName);
}

NetPath LinuxPathSource::currentPath() {
    return readNetPath(m_roots, m_metered);
}

void LinuxPathSource::start(std::function<void(const NetPath&)> onPath) {
    m_onPath = std::move(onPath);
    if (!openNetlink())
        m_poll.start();
    watchNetworkManager();
    // A zero timer fires from the event loop, so this delivery comes after start has returned.
    QTimer::singleShot(0, this, &LinuxPathSource::deliver);
}

bool LinuxPathSource::openNetlink() {
    // Non-blocking is required: drainNetlink reads until the socket is empty, and a blocking
    // socket would then halt the UI thread.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    m_netlink = fd;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxPathSource::readNetlink);
    return true;
}

bool drainNetlink(const NetlinkReceive& receive) {
    // The messages themselves are not parsed: any change makes the tables worth reading
    // again. Only the kernel (port 0) is listened to.
    char buffer[8192];
    bool changed = false;
    for (;;) {
        sockaddr_nl sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = receive(buffer, sizeof buffer, &sender, &senderSize);
        if (size >= 0) {
            // Once true, changed stays true, so a later message from another sender cannot hide a
            // kernel change.
            changed = changed || (senderSize == sizeof sender && sender.nl_pid == 0);
            continue;
        }
        if (errno == ENOBUFS) {
            changed = true;
            continue;
        }
        if (errno != EINTR)
            return changed;  // empty (EAGAIN), or nothing more to read now
    }
}

void LinuxPathSource::readNetlink() {
    const bool changed = drainNetlink([fd = m_netlink](char* buffer, size_t size, sockaddr_nl* sender, socklen_t* senderSize) {
        return ::recvfrom(fd, buffer, size, 0, reinterpret_cast<sockaddr*>(sender), senderSize);
    });
    // A running timer is not restarted, so steady changes cannot put off the delivery: changes
    // read at 0, 100 and 200 ms give one delivery at about 250 ms, and one at 300 ms starts a new
    // wait.
    if (changed && !m_burst.isActive())
        m_burst.start();
}

void LinuxPathSource::watchNetworkManager() {
    if (!m_bus.isConnected())
        return;
    // Subscribing comes before askMetered, so a change made while the question is under way is
    // still heard.
    m_bus.connect(nmService, nmPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(networkManagerPropertiesChanged(QString, QVariantMap, QStringList)));
    // NetworkManager may stop or start while the app runs: its flag goes with it, and a
    // new one is asked for its own.
    auto* watcher = new QDBusServiceWatcher(nmService, m_bus,
                                            QDBusServiceWatcher::WatchForRegistration |
                                                QDBusServiceWatcher::WatchForUnregistration,
                                            this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &LinuxPathSource::networkManagerLeft);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &LinuxPathSource::askMetered);
    askMetered();
}

void LinuxPathSource::askMetered() {
    QDBusMessage get = QDBusMessage::createMethodCall(nmService, nmPath, propertiesInterface, QStringLiteral("Get"));
    get << nmService << QStringLiteral("Metered");
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &LinuxPathSource::meteredReply);
}

void LinuxPathSource::meteredReply(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError())
        return;  // no NetworkManager: metered stays unknown
    bool ok = false;
    const unsigned value = reply.value().variant().toUInt(&ok);
    // An empty m_metered differs from every value, so the first valid reply is delivered even when
    // it is unknown (0).
    if (ok && m_metered != NmMetered(value)) {
        m_metered = NmMetered(value);
        deliver();
    }
}

void LinuxPathSource::networkManagerLeft() {
    // With no flag held, forgetting it would change nothing in the path, so no delivery is made.
    if (!m_metered)
        return;
    m_metered.reset();
    deliver();
}

void LinuxPathSource::networkManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                      const QStringList&) {
    if (interface != nmService || !changed.contains(QStringLiteral("Metered")))
        return;
    bool ok = false;
    const unsigned value = changed.value(QStringLiteral("Metered")).toUInt(&ok);
    if (ok) {
        m_metered = NmMetered(value);
        deliver();
    }
}

void LinuxPathSource::deliver() {
    const NetPath path = currentPath();
    // Kept as the path that poll compares against.
    m_lastDelivered = path;
    if (m_onPath)
        m_onPath(path);
}

void LinuxPathSource::poll() {
    // Without netlink, a change shows at the next 5000 ms tick; an equal path stays silent.
    if (currentPath() != m_lastDelivered)
        deliver();
}

}  // namespace korvanta_host
