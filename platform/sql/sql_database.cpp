/*
 * Hands SQLite work to a single worker thread through a locked queue. Jobs are taken from the
 * front and run with the lock released, so posting never waits for a running statement. Opening
 * and closing are jobs as well, which keeps the connection's whole life on that thread. Call open
 * before asking for other work: a job that runs earlier finds no connection and fails.
 */
#include "platform/sql/sql_database.h"

#include <pthread.h>

namespace kx {

SqlConnection& SqlDatabase::Worker::current() {
    if (openError)
        std::rethrow_exception(openError);
    if (!connection)
        throw SqlError(0, QStringLiteral("database is not open"));
    return *connection;
}

// The thread starts during member initialisation, so whatever workerLoop uses must be declared
// before m_thread.
SqlDatabase::SqlDatabase() : m_thread([this] { workerLoop(); }) {}

SqlDatabase::~SqlDatabase() {
    close();
    m_thread.join();
}

void SqlDatabase::workerLoop() {
    pthread_setname_np(pthread_self(), "sqlite");
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;  // stopping, and every job asked for has run
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(m_worker);
    }
}

void SqlDatabase::post(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SqlDatabase::open(Locator locate, Setup setup) {
    if (m_closed)
        return;
    post([locate = std::move(locate), setup = std::move(setup)](Worker& worker) {
        // A second open does nothing, even after a failed first one.
        if (worker.connection || worker.openError)
            return;
        try {
            auto connection = std::make_unique<SqlConnection>(locate());
            if (setup)
                setup(*connection);
            // Stored only once the set-up has succeeded, so no job sees a half-made schema; on a
            // throw the local connection closes itself.
            worker.connection = std::move(connection);
        } catch (...) {
            worker.openError = std::current_exception();
        }
    });
}

QCoro::Task<> SqlDatabase::opened() {
    return run([](SqlConnection&) {});
}

QCoro::Task<int> SqlDatabase::execute(QString sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SqlConnection& c) { return c.execute(sql, params); });
}

QCoro::Task<std::vector<SqlRow>> SqlDatabase::query(QString sql, SqlParams params) {
    return run([sql = std::move(sql), params = std::move(params)](SqlConnection& c) { return c.query(sql, params); });
}

QCoro::Task<std::optional<SqlRow>> SqlDatabase::queryOne(QString sql, SqlParams params) {
    return run(
        [sql = std::move(sql), params = std::move(params)](SqlConnection& c) { return c.queryOne(sql, params); });
}

void SqlDatabase::close() {
    if (m_closed)
        return;
    m_closed = true;
    // Posted before m_stopping is set: in the other order the worker could find the queue empty
    // and leave without closing the connection.
    post([](Worker& worker) {
        worker.connection.reset();
        if (!worker.openError)
            worker.openError = std::make_exception_ptr(SqlError(0, QStringLiteral("database is closed")));
    });
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
}

}  // namespace kx
