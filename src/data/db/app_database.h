// The app's one SQLite database and its key/value table. Keys and values are texts that
// the store never interprets; the key index is kv_keys.h.
#pragma once

#include "data/db/db_location.h"
#include "platform/async/keyed_mutex.h"
#include "platform/provider/provider.h"
#include "platform/sql/sql_database.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class AppDatabase : public std::enable_shared_from_this<AppDatabase> {
public:
    static constexpr int schemaVersion = 1;
    using Clock = std::function<QDateTime()>;
    // Maps the current text (none: no row) to the next one (none: no row).
    using Change = std::function<std::optional<QString>(const std::optional<QString>&)>;

    // Creates the database at once; the folder preparation (with the legacy move) and the
    // opening run on the worker, and statements asked for meanwhile wait for them.
    // `clock` gives the time written as updated_at (the system clock by default).
    static std::shared_ptr<AppDatabase> open(const DatabaseFolders& folders, Clock clock = {});
    ~AppDatabase();

    // The stored text, or none when no row has that key.
    QCoro::Task<std::optional<QString>> getValue(QString key);
    // Inserts the row or replaces its value and time.
    QCoro::Task<> setValue(QString key, QString value);
    // Deletes the row; answers the number of rows deleted (0 or 1).
    QCoro::Task<int> removeValue(QString key);

    // Reads, changes and writes one value with no other operation on that key in between:
    // overlapping updates of a key run one after another, so none is lost. The change
    // runs on the UI thread; nothing is written when it answers the current text.
    // Answers the text now stored.
    QCoro::Task<std::optional<QString>> update(QString key, Change change);

    // Deletes every row whose key begins with `prefix` (exactly, case included); answers
    // the number deleted.
    QCoro::Task<int> removeByPrefix(QString prefix);

    // Copies the write-ahead log into the database file and empties the log (truncated to
    // nothing), after the statements already asked for.
    QCoro::Task<> checkpoint();

    // Completes once the file is open; fails with the reason it could not be opened.
    QCoro::Task<> opened();
    // Closes after the statements already asked for; later ones fail.
    void close();
    // The query layer underneath, for owners that work on the table directly.
    SqlDatabase& sql() { return m_sql; }

private:
    explicit AppDatabase(Clock clock);
    QCoro::Task<std::optional<QString>> read(const QString& key);
    QCoro::Task<> write(const QString& key, const QString& value);
    QCoro::Task<int> remove(const QString& key);

    SqlDatabase m_sql;
    KeyedMutex m_keyLocks;
    Clock m_clock;
};

// The one database of the app, opened on first read in the folder that
// prepareDatabaseDirectory gives, and closed when the container is disposed.
extern const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider;

}  // namespace kx
