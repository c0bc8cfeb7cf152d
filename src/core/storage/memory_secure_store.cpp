/*
 * Keeps entries in a hash and completes each operation without suspending; writing an existing key
 * replaces its value.
 */
#include "core/storage/memory_secure_store.h"

namespace kx {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    // Looked up by iterator so that an entry holding empty text differs from a missing one.
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value) {
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key) {
    m_entries.remove(key);
    co_return;
}

}  // namespace kx
