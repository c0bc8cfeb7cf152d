/*
 * Offers key-store reads, writes and removals as coroutines. Each one packs the service, key and
 * value into a request, awaits its outcome from the key-store thread, and turns an error code into
 * a KeychainError, except where a missing entry is an acceptable answer.
 */
#include "platform/secure_store/keychain.h"

#include "platform/secure_store/keychain_thread.h"

#include <QCoro/QCoroFuture>
#include <qt6keychain/keychain.h>

namespace kx {

namespace {

// Runs the job on the key-store thread; the caller resumes on its own thread.
QCoro::Task<KeychainJobOutcome> run(KeychainJobRequest request) {
    QFuture<KeychainJobOutcome> future = runKeychainJob(std::move(request));
    co_return co_await future;
}

// Carries the library's code and text only; the outcome's `text`, which may hold a stored value,
// is left out.
KeychainError errorOf(const KeychainJobOutcome& outcome) {
    return KeychainError(QStringLiteral("QtKeychain %1: %2").arg(outcome.error).arg(outcome.errorText));
}

}  // namespace

KeychainError::KeychainError(const QString& detail)
    : std::runtime_error(("key store: " + detail).toStdString()), m_detail(detail) {}

QString KeychainError::userMessage() const {
    return QStringLiteral("Không mở được kho khóa bảo mật.");
}

Keychain::Keychain(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> Keychain::read(QString key) const {
    // The service name is copied into the request before the wait, and only the outcome is used
    // after it.
    QCoro::Task<KeychainJobOutcome> reading = run({KeychainJobRequest::Kind::read, m_service, std::move(key), {}});
    const KeychainJobOutcome outcome = co_await std::move(reading);
    // Tested before the general check, so that a missing entry gives none instead of throwing.
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        throw errorOf(outcome);
    co_return outcome.text;
}

QCoro::Task<void> Keychain::write(QString key, QString value) const {
    QCoro::Task<KeychainJobOutcome> writing =
        run({KeychainJobRequest::Kind::write, m_service, std::move(key), std::move(value)});
    const KeychainJobOutcome outcome = co_await std::move(writing);
    if (outcome.error != QKeychain::NoError)
        throw errorOf(outcome);
}

QCoro::Task<void> Keychain::remove(QString key) const {
    QCoro::Task<KeychainJobOutcome> removing = run({KeychainJobRequest::Kind::remove, m_service, std::move(key), {}});
    const KeychainJobOutcome outcome = co_await std::move(removing);
    // A missing entry already is the wanted state, so removing twice succeeds.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        throw errorOf(outcome);
}

}  // namespace kx
