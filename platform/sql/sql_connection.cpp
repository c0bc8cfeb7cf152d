/*
 * Runs SQL text against one SQLite handle and turns the resulting rows into SqlValue variants.
 * execute, query and queryOne share one path: prepared finds or compiles the statement, a
 * StatementUse guards it, bind fills its parameters and stepAll runs it. Compiled statements stay
 * in m_statements until the connection goes, so the guard has to leave each one ready for its next
 * use. A failing bind or step leaves through fail as an SqlError, and the guard still cleans up as
 * the stack unwinds. The handle is opened without SQLite's own mutex, so calls from different
 * threads must not overlap.
 */
#include "platform/sql/sql_connection.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace kx {

namespace {

// Resets a statement after use so the next user finds it clean, whatever happened.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() {
        // A reset alone keeps the old parameter values, hence the second call. The reset also ends
        // a read that queryOne left at its first row, which would otherwise stay open and hold
        // back a checkpoint.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_statement;
};

// The stored value's own type picks the variant, not the column's declared type, so one column can
// give different types in different rows.
SqlValue columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        // The text is fetched before its length: the fetch may convert the value to UTF-8, and the
        // byte count then refers to that form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(data, sqlite3_column_bytes(statement, column));
    }
    default:
        return nullptr;
    }
}

}  // namespace

SqlConnection::SqlConnection(const QString& filePath) {
    const QByteArray path = filePath.toUtf8();
    // A new database is the user's alone; SQLite gives its log and shared-memory files the
    // mode of the database file.
    if (!path.isEmpty() && path != ":memory:" && !path.startsWith("file:")) {
        // O_EXCL limits this to a file that does not exist yet; an existing one keeps its mode. A
        // failure here is left for sqlite3_open_v2 to meet.
        const int created = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (created >= 0)
            ::close(created);
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed. It is null when SQLite had no memory for it, and closing null does nothing.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqlError(rc, message);
    }
    // From here errors carry extended codes: a broken UNIQUE constraint gives 2067, not the plain
    // 19 (2067 & 0xff is 19).
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    try {
        // The first statements read the file: a file that is no database fails here.
        // WAL keeps every committed statement whole across a crash; NORMAL syncing is
        // durable against the app dying (not against power loss), at a fraction of the cost.
        query(QStringLiteral("PRAGMA journal_mode=WAL"));
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } catch (...) {
        for (sqlite3_stmt* statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

SqlConnection::~SqlConnection() {
    // Statements go first: with one left over, sqlite3_close_v2 would put off the real close.
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

// The message belongs to the latest call on the handle, so call this straight after the failure,
// before another SQLite call replaces it.
void SqlConnection::fail(int code) const {
    throw SqlError(code, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

// The exact text is the cache key. Values written into the text would add an entry each, while
// bound parameters share one.
sqlite3_stmt* SqlConnection::prepared(const QString& sql) {
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return *it;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), static_cast<int>(text.size()) + 1,
                                      SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
    // Empty text, or text holding only a comment, compiles without error but yields no statement.
    if (!statement)
        throw SqlError(0, QStringLiteral("empty statement"));
    if (tail && *tail) {
        // One statement per call: a second one would run unbound and unseen.
        sqlite3_finalize(statement);
        throw SqlError(0, QStringLiteral("more than one statement in one call"));
    }
    m_statements.insert(sql, statement);
    return statement;
}

void SqlConnection::bind(sqlite3_stmt* statement, const SqlParams& params) {
    const int expected = sqlite3_bind_parameter_count(statement);
    // Checked up front because SQLite would silently take an unbound parameter as NULL.
    if (expected != static_cast<int>(params.size()))
        throw SqlError(0, QStringLiteral("statement takes %1 parameters, %2 given").arg(expected).arg(params.size()));
    for (int i = 0; i < expected; ++i) {
        const SqlValue& value = params[static_cast<std::size_t>(i)];
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(statement, index);
        } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *integer);
        } else if (const auto* real = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(statement, index, *real);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            // These bytes die at the end of this branch; SQLITE_TRANSIENT makes SQLite take its
            // own copy.
            const QByteArray utf8 = text->toUtf8();
            // A non-null pointer even for an empty text: empty text is not NULL.
            rc = sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* blob = std::get_if<QByteArray>(&value)) {
            rc = sqlite3_bind_blob64(statement, index, blob->constData(), static_cast<sqlite3_uint64>(blob->size()),
                                     SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

void SqlConnection::stepAll(sqlite3_stmt* statement, std::vector<SqlRow>* rows, bool firstOnly) {
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            fail(rc);
        // Unwanted rows are still stepped over, so the statement runs to SQLITE_DONE.
        if (!rows)
            continue;
        const int columns = sqlite3_column_count(statement);
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            values.push_back(columnValue(statement, c));
        rows->emplace_back(std::move(values));
        if (firstOnly)
            return;
    }
}

int SqlConnection::execute(const QString& sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepared(sql);
    StatementUse use(statement);
    bind(statement, params);
    stepAll(statement, nullptr);
    // Only INSERT, UPDATE and DELETE set this count; other statements leave it as it was.
    return sqlite3_changes(m_db);
}

std::vector<SqlRow> SqlConnection::query(const QString& sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepared(sql);
    StatementUse use(statement);
    bind(statement, params);
    std::vector<SqlRow> rows;
    stepAll(statement, &rows);
    return rows;
}

std::optional<SqlRow> SqlConnection::queryOne(const QString& sql, const SqlParams& params) {
    sqlite3_stmt* statement = prepared(sql);
    StatementUse use(statement);
    bind(statement, params);
    std::vector<SqlRow> rows;
    stepAll(statement, &rows, true);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// A newly created database reads 0.
int SqlConnection::userVersion() {
    const auto row = queryOne(QStringLiteral("PRAGMA user_version"));
    return row ? static_cast<int>(row->integer(0)) : 0;
}

void SqlConnection::setUserVersion(int version) {
    // PRAGMA takes no parameters; the number is formatted by us, never outside text.
    execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void SqlConnection::checkpointTruncate() {
    int logFrames = 0;
    int copiedFrames = 0;
    // The null name covers all attached databases. Waiting for readers or a writer is bounded by
    // the busy timeout, after which the code is SQLITE_BUSY.
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copiedFrames);
    if (rc != SQLITE_OK)
        fail(rc);
}

QString SqlConnection::journalMode() {
    const auto row = queryOne(QStringLiteral("PRAGMA journal_mode"));
    return row ? row->text(0) : QString();
}

}  // namespace kx
