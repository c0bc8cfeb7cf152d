/*
 * Keeps a small JSON map from network key to the mirror last chosen there, stored under a single
 * database key. Writing and reading both start by asking for the current network's key and then
 * load the whole map; remember prunes it, adds its entry and writes it back, while recent only
 * looks up one entry and checks its age. The coroutines copy the members they need into locals
 * before the first wait, and exceptions end as no result rather than reaching the caller.
 */
#include "core/player/mirror_memory.h"

#include "core/netquality/network_info.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kx {

// A Wi-Fi name is trimmed and prefixed, so " Home " becomes "wifi:Home"; the prefix keeps a
// network name from clashing with the plain name of a kind. A missing or blank name, or the
// placeholder Android gives when the name may not be read, falls back to the kind's name.
std::optional<QString> mirrorNetworkKey(NetKind kind, const std::optional<QString>& wifiName) {
    if (kind == NetKind::none)
        return std::nullopt;
    if (kind == NetKind::wifi && wifiName) {
        const QString name = wifiName->trimmed();
        if (!name.isEmpty() && name != QStringLiteral("<unknown ssid>"))
            return QStringLiteral("wifi:") + name;
    }
    return netKindName(kind);
}

QMap<QString, MirrorChoice> decodeMirrorChoices(const std::optional<QString>& text) {
    QMap<QString, MirrorChoice> choices;
    if (!text || text->isEmpty())
        return choices;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return choices;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // For a value that is not an object toObject gives an empty one, so the two lookups below
        // are harmless and the check after them skips the entry.
        const QJsonObject entry = it.value().toObject();
        const QJsonValue id = entry.value(QStringLiteral("id"));
        const QJsonValue at = entry.value(QStringLiteral("at"));
        if (!it.value().isObject() || !id.isString() || id.toString().isEmpty() || !at.isDouble())
            continue;
        const double atValue = at.toDouble();
        // Converting an infinite or NaN double to an integer is undefined, so such a time must be
        // dropped before the cast. A fraction is cut off: 1500.9 becomes 1500.
        if (!std::isfinite(atValue))
            continue;
        choices.insert(it.key(), {id.toString(), static_cast<qint64>(std::trunc(atValue))});
    }
    return choices;
}

// JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far above present
// millisecond times, so a time survives encoding and decoding unchanged.
QString encodeMirrorChoices(const QMap<QString, MirrorChoice>& choices) {
    QJsonObject object;
    for (auto it = choices.begin(); it != choices.end(); ++it)
        object.insert(it.key(), QJsonObject{{QStringLiteral("id"), it->id},
                                            {QStringLiteral("at"), static_cast<double>(it->atMs)}});
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

MirrorMemory::MirrorMemory(std::shared_ptr<AppDatabase> database, std::shared_ptr<NetworkInfoSource> networkInfo,
                           std::function<qint64()> clockMs)
    : m_database(std::move(database)), m_networkInfo(std::move(networkInfo)), m_clockMs(std::move(clockMs)) {}

namespace {

qint64 mirrorMemoryNowMs(const std::function<qint64()>& clockMs) {
    return clockMs ? clockMs() : QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

QCoro::Task<std::optional<QString>> MirrorMemory::currentNetworkKey() const {
    // The source is copied into the coroutine before its first wait, so the reading does not
    // depend on this object staying alive.
    std::shared_ptr<NetworkInfoSource> source = m_networkInfo;
    if (!source)
        co_return std::nullopt;
    QCoro::Task<NetworkInfo> reading = source->current();
    const NetworkInfo info = co_await std::move(reading);
    // Only the kind is passed on, so the key here is the kind's name, and none when there is no
    // network.
    co_return mirrorNetworkKey(info.kind);
}

QCoro::Task<> MirrorMemory::remember(QString mirrorId) const {
    if (mirrorId.isEmpty())
        co_return;
    // Held here so the memory may go away while this runs.
    std::shared_ptr<AppDatabase> database = m_database;
    const std::function<qint64()> clockMs = m_clockMs;
    try {
        QCoro::Task<std::optional<QString>> keyReading = currentNetworkKey();
        const std::optional<QString> key = co_await std::move(keyReading);
        if (!key || !database)
            co_return;
        QCoro::Task<std::optional<QString>> reading = database->getValue(kvkeys::playerMirrorByNetwork);
        const std::optional<QString> stored = co_await std::move(reading);
        // Read after the waits, so the stamp is the time of writing and not of the call.
        const qint64 now = mirrorMemoryNowMs(clockMs);
        QMap<QString, MirrorChoice> choices = decodeMirrorChoices(stored);
        // A negative age means the clock was set back since the entry was stored; it could
        // otherwise look fresh for a long time. An entry exactly 86400000 ms old is still kept,
        // one a millisecond older goes.
        choices.removeIf([now](const QMap<QString, MirrorChoice>::iterator& it) {
            const qint64 age = now - it->atMs;
            return age < 0 || age > entryLifeMs;
        });
        // Inserted after the pruning; it replaces what was stored for the same network.
        choices.insert(*key, {mirrorId, now});
        QCoro::Task<> writing = database->setValue(kvkeys::playerMirrorByNetwork, encodeMirrorChoices(choices));
        co_await std::move(writing);
    } catch (...) {
        // Remembering is a hint only; a failing store loses nothing the app needs.
    }
}

// Works on a decoded copy and writes nothing, so an entry that is too old is ignored here and
// stays stored until remember prunes it. The age limit is inclusive, and an entry from the future
// counts as none.
QCoro::Task<std::optional<QString>> MirrorMemory::recent(qint64 maxAgeMs) const {
    std::shared_ptr<AppDatabase> database = m_database;
    const std::function<qint64()> clockMs = m_clockMs;
    try {
        QCoro::Task<std::optional<QString>> keyReading = currentNetworkKey();
        const std::optional<QString> key = co_await std::move(keyReading);
        if (!key || !database)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> reading = database->getValue(kvkeys::playerMirrorByNetwork);
        const std::optional<QString> stored = co_await std::move(reading);
        const QMap<QString, MirrorChoice> choices = decodeMirrorChoices(stored);
        const auto found = choices.constFind(*key);
        if (found == choices.constEnd())
            co_return std::nullopt;
        const qint64 age = mirrorMemoryNowMs(clockMs) - found->atMs;
        if (age < 0 || age > maxAgeMs)
            co_return std::nullopt;
        co_return found->id;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> MirrorMemory::preferred() const {
    return recent(entryLifeMs);
}

const Provider<std::shared_ptr<const MirrorMemory>> mirrorMemoryProvider(
    "mirrorMemoryProvider", [](Ref& ref) -> std::shared_ptr<const MirrorMemory> {
        return std::make_shared<MirrorMemory>(ref.watch(appDatabaseProvider), ref.watch(networkInfoSourceProvider));
    });

}  // namespace kx
