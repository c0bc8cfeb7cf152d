/*
 * Supplies the SQL for kv_entries and converts its rows to and from bound parameters, entries and
 * JSON. Parameters and columns are matched by position, in the order key, value, updated_at, so
 * the statements, fromRow() and upsertParams() must change together. Times are whole seconds in
 * the table but milliseconds in JSON.
 */
#include "data/db/app_database.g.h"

#include "platform/sql/sql_like.h"

#include <QJsonValue>

namespace kx {

namespace {

QString fieldText(const std::optional<QString>& v) {
    return v ? *v : QStringLiteral("absent");
}

}  // namespace

const QString KvEntriesTable::name = QStringLiteral("kv_entries");

const SqlTable& KvEntriesTable::description() {
    static const SqlTable table{QStringLiteral("kv_entries"),
                                {{QStringLiteral("key"), QStringLiteral("TEXT"), true},
                                 {QStringLiteral("value"), QStringLiteral("TEXT"), true},
                                 {QStringLiteral("updated_at"), QStringLiteral("INTEGER"), true}},
                                {QStringLiteral("key")}};
    return table;
}

QString KvEntriesTable::selectByKey() {
    return QStringLiteral("SELECT key, value, updated_at FROM kv_entries WHERE key = ?1");
}

// "excluded" is the row that could not be inserted; on a conflict its value and time overwrite
// those of the existing row.
QString KvEntriesTable::upsert() {
    return QStringLiteral(
        "INSERT INTO kv_entries (key, value, updated_at) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at");
}

QString KvEntriesTable::deleteByKey() {
    return QStringLiteral("DELETE FROM kv_entries WHERE key = ?1");
}

// SQLite's LIKE ignores ASCII case by default, so the pattern for "user." also matches "User.a".
// The substr test then compares the first 5 characters exactly, and "User." fails it. Only %1 is
// filled in here; ?1 and ?2 stay for binding.
QString KvEntriesTable::deleteByKeyPrefix() {
    return QStringLiteral("DELETE FROM kv_entries WHERE key LIKE ?1 ESCAPE '%1' AND substr(key, 1, length(?2)) = ?2")
        .arg(QLatin1Char(sqlLikeEscape));
}

std::int64_t kvStoredSeconds(const QDateTime& time) {
    // Floor, also before 1970: the fraction of a second is dropped, never rounded up.
    const qint64 ms = time.toMSecsSinceEpoch();
    // Integer division truncates toward zero, so negative times are rounded away from it by hand:
    // -1500 ms gives -(2499 / 1000) = -2, and -1000 ms gives -(1999 / 1000) = -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

KvEntry KvEntry::fromRow(const SqlRow& row) {
    return {row.text(0), row.text(1), QDateTime::fromSecsSinceEpoch(row.integer(2))};
}

QJsonObject KvEntry::toJson() const {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("value"), value},
            {QStringLiteral("updatedAt"), static_cast<double>(updatedAt.toMSecsSinceEpoch())}};
}

KvEntry KvEntry::fromJson(const QJsonObject& json) {
    // Missing fields raise no error: the texts become empty and the time becomes the epoch.
    return {json.value(QStringLiteral("key")).toString(), json.value(QStringLiteral("value")).toString(),
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(json.value(QStringLiteral("updatedAt")).toDouble()))};
}

QString KvEntry::toString() const {
    // The arguments are filled in together, so a "%2" inside the key is not replaced by the value.
    return QStringLiteral("KvEntry(key: %1, value: %2, updatedAt: %3)")
        .arg(key, value, updatedAt.toString(Qt::ISODateWithMs));
}

bool KvEntry::operator==(const KvEntry& other) const {
    return key == other.key && value == other.value && updatedAt == other.updatedAt;
}

KvEntriesCompanion KvEntriesCompanion::insert(QString key, QString value, QDateTime updatedAt) {
    return {std::move(key), std::move(value), std::move(updatedAt), std::nullopt};
}

SqlParams KvEntriesCompanion::upsertParams() const {
    // Tests presence, not content: an empty text passes. The row id is neither required nor bound.
    if (!key || !value || !updatedAt)
        throw SqlError(0, QStringLiteral("invalid data: kv_entries needs key, value and updated_at"));
    return {*key, *value, kvStoredSeconds(*updatedAt)};
}

QString KvEntriesCompanion::toString() const {
    return QStringLiteral("KvEntriesCompanion(key: %1, value: %2, updatedAt: %3, rowid: %4)")
        .arg(fieldText(key), fieldText(value),
             updatedAt ? updatedAt->toString(Qt::ISODateWithMs) : QStringLiteral("absent"),
             rowid ? QString::number(*rowid) : QStringLiteral("absent"));
}

}  // namespace kx
