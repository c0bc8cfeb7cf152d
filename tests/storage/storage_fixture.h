// Shared pieces of the storage tests: a temporary support folder (the user's real data
// folder is never touched), and a direct look at the database file.
#pragma once

#include "data/db/app_database.h"
#include "data/db/db_location.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace kxtest {

// Writes a file with the given bytes, creating its folder.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One row of kv_entries read straight from the file, outside the app's worker.
struct RawEntry {
    QString key;
    QString value;
    qint64 updatedAt = 0;
};

// Reads kv_entries from a database file with a connection of its own (WAL lets it read
// while the app's connection is open).
inline std::vector<RawEntry> rawEntries(const QString& file) {
    std::vector<RawEntry> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value, updated_at FROM kv_entries ORDER BY key", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                              sqlite3_column_bytes(statement, 0)),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                              sqlite3_column_bytes(statement, 1)),
                            sqlite3_column_int64(statement, 2)});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

inline std::optional<RawEntry> rawEntry(const QString& file, const QString& key) {
    for (const RawEntry& entry : rawEntries(file)) {
        if (entry.key == key)
            return entry;
    }
    return std::nullopt;
}

// A temporary support folder and no documents folder, unless a test adds one.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Any stray look-up of the standard folders lands in Qt's test folders.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        folders.support = m_tmp.filePath(QStringLiteral("support"));
    }

    QString tmpPath(const QString& name) const { return m_tmp.filePath(name); }
    QString databaseFile() const { return kx::joinPath(folders.support, kx::databaseFileName); }

    kx::DatabaseFolders folders;

private:
    QTemporaryDir m_tmp;
};

}  // namespace kxtest
