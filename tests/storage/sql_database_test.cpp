// The SQLite layer: statements on one worker thread in order, results back on the
// caller's loop, parameters bound as data, and failures of opening reaching every caller.
#include "platform/sql/sql_database.h"
#include "platform/sql/sql_like.h"
#include "platform/sql/sql_table.h"
#include "storage_fixture.h"
#include "test_support.h"

#include <QThread>

using namespace kx;
using kxtest::await;

namespace {

// Gives each test a database file of its own and a small table to work on. Opening is not awaited
// in the helper: the tests queue their statements straight after it, and these run once the table
// exists. Results come back through await, which hands over the value or throws the job's error.
class SqlDatabaseTest : public kxtest::StorageTest {
protected:
    QString file() const { return tmpPath(QStringLiteral("t.sqlite")); }
    // Column v has no declared type, so SQLite stores a bound value as it is instead of converting
    // it. The typed read-back test depends on this.
    void openPlain(SqlDatabase& db) {
        db.open([path = file()] { return path; },
                [](SqlConnection& c) { c.execute(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v)")); });
    }
};

TEST_F(SqlDatabaseTest, RunsJobsOnOneWorkerInOrderAndAnswersOnTheCallersThread) {
    SqlDatabase db;
    openPlain(db);
    QThread* const uiThread = QThread::currentThread();
    std::vector<QThread*> workerThreads;
    std::vector<int> order;
    auto job = [&](int n) {
        // n is copied because the job runs after this call has returned. The vectors are captured
        // by reference and need no lock: one worker writes them, and they are read only after all
        // three jobs have been awaited.
        return db.run([&workerThreads, &order, n](SqlConnection&) {
            workerThreads.push_back(QThread::currentThread());
            order.push_back(n);
            return n;
        });
    };
    // All three are queued before the first await, then awaited as 3, 1, 2. The recorded order
    // must still be 1, 2, 3, since it follows the queue and not the awaiting.
    auto a = job(1);
    auto b = job(2);
    auto c = job(3);
    EXPECT_EQ(await(std::move(c)), 3);
    EXPECT_EQ(await(std::move(a)), 1);
    EXPECT_EQ(await(std::move(b)), 2);
    EXPECT_EQ(QThread::currentThread(), uiThread);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // Stops the test here on a wrong count, because the lines below index the vector.
    ASSERT_EQ(workerThreads.size(), 3u);
    EXPECT_NE(workerThreads[0], uiThread);
    EXPECT_EQ(workerThreads[0], workerThreads[1]);
    EXPECT_EQ(workerThreads[1], workerThreads[2]);
}

TEST_F(SqlDatabaseTest, BindsEveryValueAsDataAndReadsItBackTyped) {
    SqlDatabase db;
    openPlain(db);
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    // The position in this list becomes the row's key as text, so '3' further down is the row of
    // the empty string. The byte array is given its length because it starts with a zero byte,
    // which would otherwise end it at once.
    const std::vector<SqlValue> values{SqlValue(nullptr),         SqlValue(std::int64_t{-42}),
                                       SqlValue(2.5),             SqlValue(QString()),
                                       SqlValue(hostile),         SqlValue(QStringLiteral("tiếng Việt \"%_\\")),
                                       SqlValue(QByteArray("\0b", 2))};
    for (std::size_t i = 0; i < values.size(); ++i) {
        await(db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"),
                         {QString::number(i), values[i]}));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto row = await(db.queryOne(QStringLiteral("SELECT v FROM t WHERE k = ?"), {QString::number(i)}));
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->at(0), values[i]) << i;
    }
    // The empty text stays text, not NULL.
    EXPECT_FALSE(await(db.queryOne(QStringLiteral("SELECT v FROM t WHERE k = '3'")))->isNull(0));
    // All seven rows are still there, so the DROP TABLE inside the bound text was stored and not
    // executed.
    EXPECT_EQ(await(db.query(QStringLiteral("SELECT k FROM t"))).size(), values.size());
}

TEST_F(SqlDatabaseTest, RunsInWalModeAndCountsChanges) {
    SqlDatabase db;
    openPlain(db);
    EXPECT_EQ(await(db.run([](SqlConnection& c) { return c.journalMode(); })), QStringLiteral("wal"));
    await(db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES ('a', 1), ('b', 2)")));
    // The count is of rows the statement touched: two for an update without a condition, zero for
    // a delete that finds no match.
    EXPECT_EQ(await(db.execute(QStringLiteral("UPDATE t SET v = 0"))), 2);
    EXPECT_EQ(await(db.execute(QStringLiteral("DELETE FROM t WHERE k = ?"), {QStringLiteral("zz")})), 0);
}

TEST_F(SqlDatabaseTest, RejectsStatementsItCannotRunSafely) {
    SqlDatabase db;
    openPlain(db);
    struct Case {
        const char* what;
        QString sql;
        SqlParams params;
    };
    // SQLite itself would let the first two pass: it compiles only the first statement of a text,
    // and it reads an unbound parameter as NULL, so k = ? would quietly match nothing. Both have
    // to be turned into errors by the layer above it.
    const std::vector<Case> cases{
        {"two statements in one text", QStringLiteral("SELECT 1; DELETE FROM t"), {}},
        {"too few parameters", QStringLiteral("SELECT * FROM t WHERE k = ?"), {}},
        {"too many parameters", QStringLiteral("SELECT 1"), {QStringLiteral("x")}},
        {"a syntax error", QStringLiteral("SELEC 1"), {}},
        {"no such table", QStringLiteral("SELECT * FROM missing"), {}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(await(db.query(c.sql, c.params)), SqlError) << c.what;
    // A failed statement leaves the connection usable.
    EXPECT_EQ(await(db.queryOne(QStringLiteral("SELECT 7")))->integer(0), 7);
}

TEST_F(SqlDatabaseTest, AFailedOpeningFailsEveryJobWithItsError) {
    struct Case {
        const char* what;
        std::function<void(SqlDatabase&)> open;
        QString message;
    };
    const QString garbage = tmpPath(QStringLiteral("garbage.sqlite"));
    // SQLite does not read the header when it opens a file, only on first access, so this case
    // fails at a later step than the missing folder does.
    kxtest::writeFile(garbage, QByteArray(4096, 'x'));
    const std::vector<Case> cases{
        {"locating throws",
         [](SqlDatabase& db) { db.open([]() -> QString { throw std::runtime_error("no folder"); }); },
         QStringLiteral("no folder")},
        {"the file is no database", [garbage](SqlDatabase& db) { db.open([garbage] { return garbage; }); },
         QStringLiteral("file is not a database")},
        {"the folder does not exist",
         [this](SqlDatabase& db) { db.open([p = tmpPath(QStringLiteral("missing/x.sqlite"))] { return p; }); },
         QStringLiteral("unable to open database file")},
    };
    for (const Case& c : cases) {
        SqlDatabase db;
        c.open(db);
        try {
            await(db.opened());
            // Records a failure without throwing, so the catch below does not swallow it.
            ADD_FAILURE() << c.what << ": opened";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << c.what << ": " << e.what();
        }
        // Any exception type will do, as the causes differ: one comes from the locating callback,
        // the others from SQLite. The second query shows that the failure is lasting.
        EXPECT_ANY_THROW(await(db.queryOne(QStringLiteral("SELECT 1")))) << c.what;
        EXPECT_ANY_THROW(await(db.queryOne(QStringLiteral("SELECT 1")))) << c.what << " (not retried)";
    }
    // The garbage file was not rewritten.
    EXPECT_EQ(kxtest::readFile(garbage), QByteArray(4096, 'x'));
}

TEST_F(SqlDatabaseTest, CloseRunsEarlierJobsAndFailsLaterOnes) {
    SqlDatabase db;
    openPlain(db);
    // Deliberately not awaited before close, so the insert may still be waiting in the queue. It
    // must run all the same and answer its one changed row.
    auto before = db.execute(QStringLiteral("INSERT INTO t (k, v) VALUES ('a', 1)"));
    db.close();
    EXPECT_EQ(await(std::move(before)), 1);
    EXPECT_THROW(await(db.queryOne(QStringLiteral("SELECT 1"))), SqlError);
    // Closing a second time is allowed and does nothing harmful.
    db.close();
}

TEST(SqlLike, PrefixPatternEscapesWildcardsAndTheEscape) {
    // In LIKE, % stands for any run of characters and _ for a single one, so an unescaped prefix
    // a_ would also match "ab". Each of them, and the backslash itself, gets a backslash in front,
    // and one bare % closes the pattern. An empty prefix leaves only that %, which matches every
    // text.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("user."), QStringLiteral("user.%")},
        {QStringLiteral("a%b_c\\d"), QStringLiteral("a\\%b\\_c\\\\d%")},
        {QString(), QStringLiteral("%")},
    };
    for (const auto& [prefix, pattern] : cases)
        EXPECT_EQ(sqlLikePrefixPattern(prefix), pattern) << prefix.toStdString();
}

TEST(SqlTable, CreateStatementListsColumnsAndPrimaryKey) {
    // The flag on a column adds NOT NULL, which a TEXT primary key needs because SQLite otherwise
    // accepts NULL in it. The key columns are a separate list written as a clause at the end, a
    // form that also allows a key of several columns.
    const SqlTable table{QStringLiteral("kv"),
                         {{QStringLiteral("k"), QStringLiteral("TEXT"), true},
                          {QStringLiteral("n"), QStringLiteral("INTEGER"), false}},
                         {QStringLiteral("k")}};
    EXPECT_EQ(table.createStatement(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS kv (k TEXT NOT NULL, n INTEGER, PRIMARY KEY (k))"));
}

}  // namespace
