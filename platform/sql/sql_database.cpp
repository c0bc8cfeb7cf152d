#include "platform/sql/sql_database.h"

#include <QObject>
#include <QThread>

namespace kx {

SqlConnection& SqlDatabase::Worker::current() {
    if (openError)
        std::rethrow_exception(openError);
    if (!connection)
        throw SqlError(0, QStringLiteral("database is not open"));
    return *connection;
}

SqlDatabase::SqlDatabase()
    : m_thread(new QThread), m_context(new QObject), m_worker(std::make_shared<Worker>()) {
    m_thread->setObjectName(QStringLiteral("sqlite"));
    m_context->moveToThread(m_thread);
    // Deleted on its own thread as the worker ends.
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

SqlDatabase::~SqlDatabase() {
    close();
    // The close job ends the worker's loop once every earlier job has run.
    m_thread->wait();
    delete m_thread;
}

void SqlDatabase::post(std::function<void(Worker&)> job) {
    // Queued events to one object run in the order they were posted: jobs keep their order.
    QMetaObject::invokeMethod(
        m_context, [worker = m_worker, job = std::move(job)] { job(*worker); }, Qt::QueuedConnection);
}

void SqlDatabase::open(Locator locate, Setup setup) {
    if (m_closed)
        return;
    post([locate = std::move(locate), setup = std::move(setup)](Worker& worker) {
        if (worker.connection || worker.openError)
            return;
        try {
            auto connection = std::make_unique<SqlConnection>(locate());
            if (setup)
                setup(*connection);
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
    post([](Worker& worker) {
        worker.connection.reset();
        if (!worker.openError)
            worker.openError = std::make_exception_ptr(SqlError(0, QStringLiteral("database is closed")));
        QThread::currentThread()->quit();
    });
}

}  // namespace kx
