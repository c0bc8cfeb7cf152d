// The key/value table's description, its row type and its insert value, in the form
// a schema generator would write them.
#pragma once

#include "platform/sql/sql_table.h"
#include "platform/sql/sql_value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kx {

// `kv_entries`: key TEXT, value TEXT, updated_at INTEGER (seconds since the epoch, UTC),
// all required, primary key (key).
struct KvEntriesTable {
    static const QString name;
    static const SqlTable& description();
    static QString selectByKey();
    static QString upsert();
    static QString deleteByKey();
    // Deletes the rows whose key begins with a text: takes the LIKE pattern of the prefix
    // and the prefix itself (which keeps the match case-sensitive).
    static QString deleteByKeyPrefix();
};

// One row.
struct KvEntry {
    QString key;
    QString value;
    QDateTime updatedAt;  // local time, whole seconds

    static KvEntry fromRow(const SqlRow& row);
    QJsonObject toJson() const;  // {"key", "value", "updatedAt" in milliseconds}
    static KvEntry fromJson(const QJsonObject& json);
    QString toString() const;
    bool operator==(const KvEntry& other) const;
};

// An insert or update value: each field present or absent.
struct KvEntriesCompanion {
    std::optional<QString> key;
    std::optional<QString> value;
    std::optional<QDateTime> updatedAt;
    std::optional<std::int64_t> rowid;

    // The three columns present, the row id absent.
    static KvEntriesCompanion insert(QString key, QString value, QDateTime updatedAt);
    // The parameters of KvEntriesTable::upsert(); throws SqlError when a column is absent.
    SqlParams upsertParams() const;
    QString toString() const;
    bool operator==(const KvEntriesCompanion&) const = default;
};

// A time as stored: whole seconds since the epoch, the fraction dropped.
std::int64_t kvStoredSeconds(const QDateTime& time);

}  // namespace kx
