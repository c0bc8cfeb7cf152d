// SQLite on one worker thread. Every statement runs there, one after another in the
// order it was asked for; each result comes back to the caller's event loop as a
// QCoro::Task. Parameters are always bound, never spliced into the statement text.
//
//   SqlDatabase db;
//   db.open([] { return QStringLiteral("/path/app.sqlite"); });
//   const auto row = co_await db.queryOne(QStringLiteral("SELECT v FROM t WHERE k = ?"), {key});
#pragma once

#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_value.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace kx {

class SqlDatabase {
public:
    // Answers the database file's path; runs on the worker, so it may touch the disk.
    using Locator = std::function<QString()>;
    // Runs on the worker right after the file opened: creates or upgrades the schema.
    using Setup = std::function<void(SqlConnection&)>;

    SqlDatabase();
    // Closes the connection after the jobs already asked for, and stops the worker.
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Queues the opening; jobs asked for later run after it. When locating, opening or
    // the set-up fails, every job fails with that error; nothing retries.
    void open(Locator locate, Setup setup = {});

    // Completes once the database is open; fails with the opening's error.
    QCoro::Task<> opened();

    // Runs `job` with the connection on the worker and answers its result (or failure).
    // The job must not keep the connection or touch objects of other threads.
    template <typename F>
    auto run(F job) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>>;

    QCoro::Task<int> execute(QString sql, SqlParams params = {});
    QCoro::Task<std::vector<SqlRow>> query(QString sql, SqlParams params = {});
    QCoro::Task<std::optional<SqlRow>> queryOne(QString sql, SqlParams params = {});

    // Closes after the jobs already asked for; later jobs fail. Safe to call twice.
    void close();
    bool isClosed() const { return m_closed; }

private:
    // State that only the worker thread touches.
    struct Worker {
        std::unique_ptr<SqlConnection> connection;
        std::exception_ptr openError;
        // The open connection, or the reason there is none.
        SqlConnection& current();
    };
    using Job = std::function<void(Worker&)>;
    void post(Job job);
    void workerLoop();

    template <typename R>
    static QCoro::Task<R> awaitResult(QFuture<R> future) {
        if constexpr (std::is_void_v<R>)
            co_await future;
        else
            co_return co_await future;
    }

    // A plain thread with its own queue, so closing works even after the application
    // object is gone (at exit).
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    Worker m_worker;  // touched by the worker thread only
    std::thread m_thread;
    bool m_closed = false;  // UI side
};

template <typename F>
auto SqlDatabase::run(F job) -> QCoro::Task<std::invoke_result_t<F&, SqlConnection&>> {
    using R = std::invoke_result_t<F&, SqlConnection&>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    if (m_closed) {
        promise->setException(std::make_exception_ptr(SqlError(0, QStringLiteral("database is closed"))));
        promise->finish();
        return awaitResult<R>(std::move(future));
    }
    post([promise, job = std::move(job)](Worker& worker) mutable {
        try {
            SqlConnection& connection = worker.current();
            if constexpr (std::is_void_v<R>) {
                job(connection);
            } else {
                promise->addResult(job(connection));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return awaitResult<R>(std::move(future));
}

}  // namespace kx
