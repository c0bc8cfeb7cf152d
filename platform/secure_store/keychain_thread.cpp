#include "platform/secure_store/keychain_thread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace kx {

namespace {

// Ends the waiting future exactly once: with the job's outcome, or, when the job is
// dropped before it ends (its thread stopped), with an outcome that says so.
class OutcomeDelivery {
public:
    OutcomeDelivery() { m_promise.start(); }
    OutcomeDelivery(const OutcomeDelivery&) = delete;
    OutcomeDelivery& operator=(const OutcomeDelivery&) = delete;
    ~OutcomeDelivery() {
        deliver({keychainThreadStopped, QStringLiteral("the key store's thread stopped before the job ended"), {}});
    }

    QFuture<KeychainJobOutcome> future() { return m_promise.future(); }

    void deliver(KeychainJobOutcome outcome) {
        if (m_delivered)
            return;
        m_delivered = true;
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

private:
    QPromise<KeychainJobOutcome> m_promise;
    bool m_delivered = false;
};

QKeychain::Job* makeJob(const KeychainJobRequest& request, QObject* parent) {
    QKeychain::Job* job = nullptr;
    switch (request.kind) {
    case KeychainJobRequest::Kind::read:
        job = new QKeychain::ReadPasswordJob(request.service, parent);
        break;
    case KeychainJobRequest::Kind::write: {
        auto* write = new QKeychain::WritePasswordJob(request.service, parent);
        write->setTextData(request.value);
        job = write;
        break;
    }
    case KeychainJobRequest::Kind::remove:
        job = new QKeychain::DeletePasswordJob(request.service, parent);
        break;
    }
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(request.key);
    return job;
}

// Runs on the key-store thread.
void startJob(const KeychainJobRequest& request, const std::shared_ptr<OutcomeDelivery>& delivery, QObject* parent) {
    QKeychain::Job* job = makeJob(request, parent);
    const bool isRead = request.kind == KeychainJobRequest::Kind::read;
    // The library emits finished from its loop, after start() has returned.
    QObject::connect(job, &QKeychain::Job::finished, job, [job, delivery, isRead] {
        KeychainJobOutcome outcome{int(job->error()), job->errorString(), {}};
        if (isRead)
            outcome.text = static_cast<QKeychain::ReadPasswordJob*>(job)->textData();
        delivery->deliver(std::move(outcome));
        // Deleted on the next loop turn: the finished signal is still on the stack.
        job->deleteLater();
    });
    job->start();
}

class KeychainThread {
public:
    // Made once and never destroyed: a running QThread must not be, and the thread
    // stops when the application object goes.
    static KeychainThread& instance() {
        static KeychainThread* const thread = new KeychainThread;
        return *thread;
    }

    // False once the thread has stopped; the work is then dropped.
    bool post(std::function<void(QObject* parent)> work) {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return false;
        QObject* const parent = m_jobParent;
        return QMetaObject::invokeMethod(
            parent, [parent, work = std::move(work)] { work(parent); }, Qt::QueuedConnection);
    }

private:
    KeychainThread() {
        m_thread.setObjectName(QStringLiteral("key store"));
        // Started from a worker at start-up, perhaps: the thread object then belongs with
        // the application object, which stops it.
        if (QCoreApplication* app = QCoreApplication::instance())
            m_thread.moveToThread(app->thread());
        m_jobParent = new QObject;
        m_jobParent->moveToThread(&m_thread);
        // Jobs still running when the thread ends go with their parent, on that thread;
        // their futures then end with the "stopped" outcome.
        QObject::connect(&m_thread, &QThread::finished, m_jobParent, &QObject::deleteLater);
        m_thread.start();
        qAddPostRoutine(&KeychainThread::stopInstance);
    }

    static void stopInstance() { instance().stop(); }

    void stop() {
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
        }
        m_thread.quit();
        m_thread.wait();
    }

    QMutex m_mutex;
    bool m_stopped = false;
    QThread m_thread;
    QObject* m_jobParent = nullptr;
};

QFuture<KeychainJobOutcome> queueJob(KeychainJobRequest request) {
    auto delivery = std::make_shared<OutcomeDelivery>();
    QFuture<KeychainJobOutcome> future = delivery->future();
    KeychainThread::instance().post(
        [request = std::move(request), delivery](QObject* parent) { startJob(request, delivery, parent); });
    // When the thread has stopped, the work and with it the last hold on `delivery` are
    // gone by now, and the future has its "stopped" outcome.
    return future;
}

// Reads started ahead, by service and key, until a read takes them or a change drops
// them. Jobs are queued under the same lock, so what a read ahead gives is never older
// than a change queued before the read that takes it.
class ReadsAhead {
public:
    void start(const QString& service, const QString& key) {
        QMutexLocker lock(&m_mutex);
        m_reads.insert_or_assign({service, key}, queueJob({KeychainJobRequest::Kind::read, service, key, {}}));
    }

    QFuture<KeychainJobOutcome> run(KeychainJobRequest request) {
        QMutexLocker lock(&m_mutex);
        auto ahead = m_reads.extract({request.service, request.key});
        if (ahead && request.kind == KeychainJobRequest::Kind::read)
            return std::move(ahead.mapped());
        return queueJob(std::move(request));
    }

private:
    QMutex m_mutex;
    std::map<std::pair<QString, QString>, QFuture<KeychainJobOutcome>> m_reads;
};

ReadsAhead& readsAhead() {
    static ReadsAhead reads;
    return reads;
}

}  // namespace

void startKeychainThread() {
    KeychainThread::instance();
}

void readKeychainAhead(const QString& service, const QString& key) {
    readsAhead().start(service, key);
}

QFuture<KeychainJobOutcome> runKeychainJob(KeychainJobRequest request) {
    return readsAhead().run(std::move(request));
}

}  // namespace kx
