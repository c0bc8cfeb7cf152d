// Asynchronous access to the system's key store (the Secret Service on Linux): one
// password item per key under a fixed service name. The plain-file fallback stays off,
// so a machine without a key store fails instead of writing secrets to disk.
#pragma once

#include "platform/async/user_facing_error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace kx {

// The key store could not be reached or refused the operation. The detail is the
// system's own text and never holds a stored value.
class KeychainError : public std::runtime_error, public UserFacingError {
public:
    explicit KeychainError(const QString& detail);
    QString detail() const { return m_detail; }
    QString userMessage() const override;

private:
    QString m_detail;
};

class Keychain {
public:
    explicit Keychain(QString service);

    QString service() const { return m_service; }

    // The stored text, or none when the key has no entry.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    // Creates or replaces the entry.
    QCoro::Task<void> write(QString key, QString value) const;
    // Removes the entry; a key without one is not an error.
    QCoro::Task<void> remove(QString key) const;

private:
    QString m_service;
};

}  // namespace kx
