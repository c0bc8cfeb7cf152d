/*
 * Reports connection types from NetworkManager while it has an owner on the system bus, and from
 * interface scans while it has none. The first answer about the owner and each later change of
 * owner go to follow(), which picks the source. Property changes sent by that owner start a fresh
 * reading of the active connections, and both sources end in report(), which passes on only a
 * changed list. A generation counter drops readings that were overtaken. A direct check does its
 * own reading and leaves this state alone.
 */
#include "platform/connectivity/network_manager_connectivity.h"

#include "platform/async/spawn.h"
#include "platform/connectivity/interface_scan.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <vector>

namespace kx {

namespace {

const QString nmConnectivityService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmConnectivityPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString nmConnectivityActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString nmConnectivityProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString nmConnectivityBusService = QStringLiteral("org.freedesktop.DBus");
constexpr unsigned nmConnectivityActivated = 2;  // NM_ACTIVE_CONNECTION_STATE_ACTIVATED
constexpr int nmConnectivityScanMs = 5000;

QDBusMessage nmConnectivityCall(const QString& path, const QString& interface, const QString& method,
                                const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(nmConnectivityService, path, interface, method);
    message.setArguments(arguments);
    // Asking must never start NetworkManager on a system that has it stopped.
    message.setAutoStartService(false);
    return message;
}

// Both names mean that nobody owns the service name. The reading turns them into an empty result
// and not an error, so that a scan can take over.
bool nmConnectivityAbsent(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}

// An active connection that went between listing and reading it.
bool nmConnectivityVanished(const QString& errorName) {
    return errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
           errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

ConnectivityCheckError nmConnectivityFailure(const QDBusMessage& reply) {
    return ConnectivityCheckError(QStringLiteral("NetworkManager: %1 %2").arg(reply.errorName(), reply.errorMessage()));
}

// The types of NetworkManager's activated connections; nothing when NetworkManager is
// not on the bus.
QCoro::Task<std::optional<QList<ConnectionType>>> nmConnectivityRead(QDBusConnection bus) {
    const QDBusMessage listCall = nmConnectivityCall(
        nmConnectivityPath, nmConnectivityProperties, QStringLiteral("Get"),
        QVariantList{nmConnectivityService, QStringLiteral("ActiveConnections")});
    const QDBusPendingCall listing = bus.asyncCall(listCall);
    const QDBusMessage listReply = co_await listing;
    if (listReply.type() == QDBusMessage::ErrorMessage) {
        if (nmConnectivityAbsent(listReply.errorName()))
            co_return std::nullopt;
        // An error other than absence is thrown, so a refused call or a timeout is not mistaken
        // for a system without NetworkManager.
        throw nmConnectivityFailure(listReply);
    }
    // Get wraps its answer in a D-Bus variant, which has to be opened before the path array can be
    // cast. A reply without arguments ends as an empty list of paths.
    const QVariant listValue = listReply.arguments().value(0).value<QDBusVariant>().variant();
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(listValue);

    // Every entry is asked for at once; the answers are read in order.
    std::vector<QDBusPendingCall> entries;
    entries.reserve(paths.size());
    for (const QDBusObjectPath& path : paths) {
        const QDBusMessage entryCall =
            nmConnectivityCall(path.path(), nmConnectivityProperties, QStringLiteral("GetAll"),
                               QVariantList{nmConnectivityActiveInterface});
        // Sending before the first wait keeps the whole reading near one round trip, however many
        // connections there are.
        entries.push_back(bus.asyncCall(entryCall));
    }
    QList<ConnectionType> types;
    for (const QDBusPendingCall& entry : entries) {
        const QDBusMessage reply = co_await entry;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // A vanished connection costs only its own entry, while a vanished service voids the
            // whole reading, along with the types gathered so far.
            if (nmConnectivityVanished(reply.errorName()))
                continue;
            if (nmConnectivityAbsent(reply.errorName()))
                co_return std::nullopt;
            throw nmConnectivityFailure(reply);
        }
        const auto properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
        // Leaves out connections that are still activating or already closing. A missing State
        // reads as 0 and is left out as well, since only 2 passes.
        if (properties.value(QStringLiteral("State")).toUInt() != nmConnectivityActivated)
            continue;
        if (const auto type = connectionTypeFromNetworkManager(properties.value(QStringLiteral("Type")).toString()))
            types.append(*type);
    }
    // With nothing activated, a list is still returned. That differs from the nothing returned for
    // an absent service: here NetworkManager has answered, and the caller does not scan.
    co_return normalizedConnectionTypes(std::move(types));
}

// An empty m_owner with the timer running means scanning; a set one with the timer stopped means
// following signals. Between construction and the first answer about the owner neither is under
// way, unless the bus could not be reached.
class NetworkManagerConnectivity final : public ConnectivityMonitor {
    Q_OBJECT
public:
    NetworkManagerConnectivity() : m_bus(QDBusConnection::systemBus()) {
        m_scan.setInterval(nmConnectivityScanMs);
        connect(&m_scan, &QTimer::timeout, this, &NetworkManagerConnectivity::scan);
        // Without a system bus no owner can ever be announced, so the monitor settles on scanning
        // at once and sets up no signals.
        if (!m_bus.isConnected()) {
            follow(QString());
            return;
        }
        // Signals are matched by interface and checked against the sender by hand: naming
        // the service here would make Qt look its owner up with a blocking call.
        m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus"), nmConnectivityBusService,
                      QStringLiteral("NameOwnerChanged"), QStringList{nmConnectivityService}, QString(), this,
                      SLOT(nameOwnerChanged(QString, QString, QString, QDBusMessage)));
        // No path is given because each active connection is an object with a path of its own. The
        // one-entry list filters on the signal's first argument, the interface whose properties
        // changed, so other objects' changes are not delivered.
        for (const QString& interface : {nmConnectivityService, nmConnectivityActiveInterface}) {
            m_bus.connect(QString(), QString(), nmConnectivityProperties, QStringLiteral("PropertiesChanged"),
                          QStringList{interface}, QString(), this,
                          SLOT(propertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
        }
        // The current owner is asked for only after owner changes are subscribed to. In the other
        // order, a change between the two steps would go unseen.
        QDBusMessage ownerCall = QDBusMessage::createMethodCall(
            nmConnectivityBusService, QStringLiteral("/"), nmConnectivityBusService, QStringLiteral("GetNameOwner"));
        ownerCall << nmConnectivityService;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ownerCall), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            if (m_ownerSettled)
                return;  // a change of owner came first and is newer
            const QDBusMessage reply = call->reply();
            // An error reply, for instance because the name has no owner, becomes an empty owner
            // and so starts the scan.
            follow(reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString());
        });
    }

    // Works on a copy of the connection and touches no member after the wait, so it neither
    // disturbs nor depends on what the monitor follows. It scans when the bus is not connected or
    // NetworkManager is absent; other failures of the reading reach the caller as an exception.
    QCoro::Task<QList<ConnectionType>> checkConnectivity() override {
        const QDBusConnection bus = m_bus;
        if (bus.isConnected()) {
            auto reading = nmConnectivityRead(bus);
            const std::optional<QList<ConnectionType>> types = co_await std::move(reading);
            if (types)
                co_return *types;
        }
        co_return scanNetworkInterfaces();
    }

private slots:
    void nameOwnerChanged(const QString& name, const QString&, const QString& newOwner, const QDBusMessage& message) {
        // The slot is connected without a sender, so an announcement counts only when it comes
        // from the bus itself. An empty new owner means that NetworkManager left, and follow()
        // then scans.
        if (message.service() != nmConnectivityBusService || name != nmConnectivityService)
            return;
        m_ownerSettled = true;
        follow(newOwner);
    }

    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                           const QDBusMessage& message) {
        // Signals carry the sender's unique name, such as :1.7, so they are compared with the
        // owner and not with the well-known name. Changes that come before the owner is known are
        // dropped; the reading started by follow() covers them.
        if (m_owner.isEmpty() || message.service() != m_owner)
            return;
        // Only these properties can alter the list of types; a change of another one starts no
        // reading.
        const QStringList names = interface == nmConnectivityService
                                      ? QStringList{QStringLiteral("ActiveConnections")}
                                      : QStringList{QStringLiteral("State"), QStringLiteral("Type")};
        // A property may be announced as invalidated without its new value, which is why both
        // lists are searched. One reading fetches everything, so the first hit ends the loop.
        for (const QString& name : names) {
            if (changed.contains(name) || invalidated.contains(name)) {
                readFromNetworkManager();
                return;
            }
        }
    }

    void scan() { report(scanNetworkInterfaces()); }

private:
    // Follows NetworkManager under its unique name, or scans while it is away.
    void follow(const QString& owner) {
        m_owner = owner;
        ++m_generation;  // a reading started under the previous owner no longer counts
        if (owner.isEmpty()) {
            // Scanned once by hand because the timer first fires after a full 5000 ms.
            scan();
            m_scan.start();
        } else {
            m_scan.stop();
            readFromNetworkManager();
        }
    }

    void readFromNetworkManager() {
        // Two quick changes may start readings 4 and 5. If 4 answers last, m_generation is already
        // 5 and its older list is dropped.
        const quint64 generation = ++m_generation;
        QPointer<NetworkManagerConnectivity> self(this);
        // The callbacks hold a guarded pointer because the monitor may be gone by the time the
        // reading ends. An error from an overtaken reading is dropped just like its list.
        spawn(
            nmConnectivityRead(m_bus),
            [self, generation](std::optional<QList<ConnectionType>> types) {
                // Without an answer NetworkManager has left; its change of owner says so.
                if (self && generation == self->m_generation && types)
                    self->report(*types);
            },
            [self, generation](std::exception_ptr error) {
                if (self && generation == self->m_generation)
                    emit self->failed(error);
            });
    }

    // An unset m_reported equals no list, so the first one is passed on; after that, repeated
    // scans with the same result stay silent.
    void report(const QList<ConnectionType>& types) {
        if (m_reported == types)
            return;
        m_reported = types;
        emit connectivityChanged(types);
    }

    QDBusConnection m_bus;
    QString m_owner;  // NetworkManager's unique name while it is on the bus
    bool m_ownerSettled = false;
    quint64 m_generation = 0;  // only the latest reading reports
    QTimer m_scan;
    std::optional<QList<ConnectionType>> m_reported;
};

}  // namespace

std::optional<ConnectionType> connectionTypeFromNetworkManager(const QString& type) {
    if (type == QLatin1String("loopback"))
        return std::nullopt;
    if (type == QLatin1String("802-11-wireless"))
        return ConnectionType::wifi;
    if (type == QLatin1String("802-3-ethernet"))
        return ConnectionType::ethernet;
    if (type == QLatin1String("gsm") || type == QLatin1String("cdma"))
        return ConnectionType::mobile;
    if (type == QLatin1String("bluetooth"))
        return ConnectionType::bluetooth;
    if (type == QLatin1String("vpn") || type == QLatin1String("wireguard"))
        return ConnectionType::vpn;
    // Types without a case above, such as bridges, still count as a connection of an unnamed kind
    // and are not dropped.
    return ConnectionType::other;
}

std::shared_ptr<ConnectivityMonitor> systemConnectivityMonitor() {
    // Kept to the end of the program on purpose: listeners may hold it that long.
    static const auto* const monitor = new std::shared_ptr<ConnectivityMonitor>(
        std::make_shared<NetworkManagerConnectivity>());
    return *monitor;
}

}  // namespace kx

#include "network_manager_connectivity.moc"
