// Remembers, per network, which mirror worked, so playback can start there again.
#pragma once

#include "core/netquality/net_kind.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class AppDatabase;
class NetworkInfoSource;

// One remembered mirror: its id and when it was stored (ms since the epoch, UTC).
struct MirrorChoice {
    QString id;
    qint64 atMs = 0;
    bool operator==(const MirrorChoice&) const = default;
};

// The key a network is remembered under; none for kind none. Wi-Fi networks with a
// usable name get their own key.
std::optional<QString> mirrorNetworkKey(NetKind kind, const std::optional<QString>& wifiName = std::nullopt);

// The stored JSON text as a map of network key to choice. Anything unreadable is an
// empty map; malformed entries are skipped.
QMap<QString, MirrorChoice> decodeMirrorChoices(const std::optional<QString>& text);
QString encodeMirrorChoices(const QMap<QString, MirrorChoice>& choices);

class MirrorMemory {
public:
    static constexpr qint64 entryLifeMs = 24LL * 60 * 60 * 1000;

    // The clock gives ms since the epoch, UTC; the system clock when left out.
    MirrorMemory(std::shared_ptr<AppDatabase> database, std::shared_ptr<NetworkInfoSource> networkInfo,
                 std::function<qint64()> clockMs = {});

    // Stores the mirror for the current network and drops entries older than a day.
    // Never fails: a failing store or network source writes nothing.
    QCoro::Task<> remember(QString mirrorId) const;
    // The mirror stored for the current network at most maxAgeMs ago; none on any failure.
    QCoro::Task<std::optional<QString>> recent(qint64 maxAgeMs) const;
    // The mirror of the last day, sent as the preferred one with play requests.
    QCoro::Task<std::optional<QString>> preferred() const;

private:
    QCoro::Task<std::optional<QString>> currentNetworkKey() const;

    std::shared_ptr<AppDatabase> m_database;
    std::shared_ptr<NetworkInfoSource> m_networkInfo;
    std::function<qint64()> m_clockMs;
};

// The one memory of the app, over its database and network information source.
extern const Provider<std::shared_ptr<const MirrorMemory>> mirrorMemoryProvider;

}  // namespace kx
