// One open SQLite connection. It is used on the database's worker thread only; the app
// reaches it through SqlDatabase, whose jobs receive it.
#pragma once

#include "platform/sql/sql_value.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kx {

class SqlConnection {
public:
    // Opens (creating when missing) the file in WAL mode. Throws SqlError when the file
    // cannot be opened or is not a database.
    explicit SqlConnection(const QString& filePath);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Runs one statement with its parameters bound (never spliced into the text) and
    // answers the number of rows it changed. Rows it returns are skipped.
    int execute(const QString& sql, const SqlParams& params = {});
    std::vector<SqlRow> query(const QString& sql, const SqlParams& params = {});
    // The first row, if any.
    std::optional<SqlRow> queryOne(const QString& sql, const SqlParams& params = {});

    int userVersion();
    void setUserVersion(int version);
    // "wal" once the connection runs in WAL mode.
    QString journalMode();
    // Moves every page of the write-ahead log into the database and truncates the log to
    // zero bytes. Throws SqlError when the log could not be emptied (a reader held it).
    void checkpointTruncate();

private:
    sqlite3_stmt* prepared(const QString& sql);
    void bind(sqlite3_stmt* statement, const SqlParams& params);
    // Steps the statement to its end; collects rows when `rows` is given.
    void stepAll(sqlite3_stmt* statement, std::vector<SqlRow>* rows, bool firstOnly = false);
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db = nullptr;
    // Statements are prepared once per text and reused.
    QHash<QString, sqlite3_stmt*> m_statements;
};

}  // namespace kx
