#include "platform/secure_store/keychain.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace kx {

namespace {

// Jobs are deleted on the next loop turn: the finished signal may still be on the stack.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object)
            object->deleteLater();
    }
};

template <typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<JobType, DeleteLater> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for it; the finished signal is always emitted from the
// loop, after start() has returned.
QCoro::Task<void> run(QKeychain::Job* job) {
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

KeychainError errorOf(const QKeychain::Job& job) {
    return KeychainError(QStringLiteral("QtKeychain %1: %2").arg(int(job.error())).arg(job.errorString()));
}

}  // namespace

KeychainError::KeychainError(const QString& detail)
    : std::runtime_error(("key store: " + detail).toStdString()), m_detail(detail) {}

QString KeychainError::userMessage() const {
    return QStringLiteral("Không mở được kho khóa bảo mật.");
}

Keychain::Keychain(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> Keychain::read(QString key) const {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw errorOf(*job);
    co_return job->textData();
}

QCoro::Task<void> Keychain::write(QString key, QString value) const {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        throw errorOf(*job);
}

QCoro::Task<void> Keychain::remove(QString key) const {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw errorOf(*job);
}

}  // namespace kx
