// A secure store held in memory only, for tests and tools that must not touch the
// system key store.
#pragma once

#include "core/storage/secure_store.h"

#include <QHash>

namespace kx {

class MemorySecureStore : public SecureStore {
public:
    MemorySecureStore() = default;
    explicit MemorySecureStore(QHash<QString, QString> entries) : m_entries(std::move(entries)) {}

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // What is held now, for seeding and inspecting without the asynchronous interface.
    QHash<QString, QString>& entries() { return m_entries; }
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

}  // namespace kx
