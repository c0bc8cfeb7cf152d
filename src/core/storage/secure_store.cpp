#include "core/storage/secure_store.h"

namespace kx {

KeychainSecureStore::KeychainSecureStore() : m_keychain(QString::fromLatin1(secureStoreServiceName)) {}

// The keychain copies what it needs before its first suspension, so these forward
// without awaiting and the store may go away while an operation runs.
QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    return m_keychain.read(std::move(key));
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    return m_keychain.write(std::move(key), std::move(value));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    return m_keychain.remove(std::move(key));
}

const Provider<std::shared_ptr<SecureStore>> secureStoreProvider(
    "secureStoreProvider", [](Ref&) -> std::shared_ptr<SecureStore> { return std::make_shared<KeychainSecureStore>(); });

}  // namespace kx
