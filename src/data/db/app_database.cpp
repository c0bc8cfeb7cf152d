/*
 * Stores texts by key in one SQLite table, handing each statement to m_sql as a job that receives
 * the connection. The public calls for a single key take that key's lock, then use read(), write()
 * and remove(), which take none themselves. That lets update() hold one lock across its read and
 * its write without waiting on itself.
 */
#include "data/db/app_database.h"

#include "data/db/app_database.g.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/sql/sql_like.h"

namespace kx {

namespace {

void createSchema(SqlConnection& connection) {
    // A new SQLite file has user version 0, so only such a file gets the table. The version is set
    // last: if creating the table throws, it stays 0 and the next opening tries again.
    if (connection.userVersion() != 0)
        return;
    connection.execute(KvEntriesTable::description().createStatement());
    connection.setUserVersion(AppDatabase::schemaVersion);
}

}  // namespace

AppDatabase::AppDatabase(Clock clock) : m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
}

AppDatabase::~AppDatabase() = default;

std::shared_ptr<AppDatabase> AppDatabase::open(const DatabaseFolders& folders, Clock clock) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AppDatabase> db(new AppDatabase(std::move(clock)));
    db->m_sql.open([folders] { return joinPath(prepareDatabaseDirectory(folders), databaseFileName); }, createSchema);
    // Owners fall back to their defaults when the file cannot be used; say why once.
    spawn(db->m_sql.opened(), [] {},
          [](std::exception_ptr error) {
              logThrottled(QStringLiteral("db.open"), QStringLiteral("Mở cơ sở dữ liệu lỗi: ") + describeException(error));
          });
    return db;
}

QCoro::Task<std::optional<QString>> AppDatabase::read(const QString& key) {
    return m_sql.run([key](SqlConnection& c) -> std::optional<QString> {
        const auto row = c.queryOne(KvEntriesTable::selectByKey(), {key});
        if (!row)
            return std::nullopt;
        return KvEntry::fromRow(*row).value;
    });
}

// This is a plain function returning a task, not a coroutine, so the clock is read and the
// parameters are built during the call itself.
QCoro::Task<> AppDatabase::write(const QString& key, const QString& value) {
    // Validated here, so a bad companion fails before anything is queued.
    SqlParams params = KvEntriesCompanion::insert(key, value, m_clock()).upsertParams();
    return m_sql.run([params = std::move(params)](SqlConnection& c) { c.execute(KvEntriesTable::upsert(), params); });
}

QCoro::Task<int> AppDatabase::remove(const QString& key) {
    return m_sql.run([key](SqlConnection& c) { return c.execute(KvEntriesTable::deleteByKey(), {key}); });
}

QCoro::Task<> AppDatabase::checkpoint() {
    // Keeps the database alive while the coroutine is suspended, even if the caller drops its own
    // pointer.
    auto self = shared_from_this();
    co_await m_sql.run([](SqlConnection& c) { c.checkpointTruncate(); });
}

QCoro::Task<std::optional<QString>> AppDatabase::getValue(QString key) {
    auto self = shared_from_this();
    // The guard lives in the coroutine frame, so the key stays locked until the awaited read is
    // done.
    auto held = co_await m_keyLocks.lock(key);
    co_return co_await read(key);
}

QCoro::Task<> AppDatabase::setValue(QString key, QString value) {
    auto self = shared_from_this();
    auto held = co_await m_keyLocks.lock(key);
    co_await write(key, value);
}

QCoro::Task<int> AppDatabase::removeValue(QString key) {
    auto self = shared_from_this();
    auto held = co_await m_keyLocks.lock(key);
    co_return co_await remove(key);
}

QCoro::Task<std::optional<QString>> AppDatabase::update(QString key, Change change) {
    auto self = shared_from_this();
    auto held = co_await m_keyLocks.lock(key);
    const std::optional<QString> current = co_await read(key);
    std::optional<QString> next = change(current);
    // Two absent values are equal as well, so answering none for a missing row runs no delete. An
    // unchanged text also keeps its old updated_at.
    if (next == current)
        co_return next;
    if (next)
        co_await write(key, *next);
    else
        co_await remove(key);
    co_return next;
}

QCoro::Task<int> AppDatabase::removeByPrefix(QString prefix) {
    return m_sql.run([prefix](SqlConnection& c) {
        return c.execute(KvEntriesTable::deleteByKeyPrefix(), {sqlLikePrefixPattern(prefix), prefix});
    });
}

QCoro::Task<> AppDatabase::opened() {
    return m_sql.opened();
}

void AppDatabase::close() {
    m_sql.close();
}

const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider("appDatabaseProvider", [](Ref& ref) {
    auto db = AppDatabase::open(ref.watch(databaseFoldersProvider));
    // The handler holds its own pointer, so the database still exists when it is closed.
    ref.onDispose([db] { db->close(); });
    return db;
});

}  // namespace kx
