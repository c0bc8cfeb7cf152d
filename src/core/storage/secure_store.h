// The app's small interface over the system key store, where the session tokens and
// the device id live. Values never go to the database, a file or a log line.
#pragma once

#include "platform/provider/provider.h"
#include "platform/secure_store/keychain.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The stored text, or none when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes the entry ("delete"); a key without one is not an error.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// Every entry of the app shares this one service name in the key store.
inline constexpr char secureStoreServiceName[] = "vn.korvanta.app";

// The system key store; failures throw KeychainError.
class KeychainSecureStore : public SecureStore {
public:
    KeychainSecureStore();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    Keychain m_keychain;
};

// Start-up overrides this with the instance that loaded the device identity, so one
// instance serves the whole app.
extern const Provider<std::shared_ptr<SecureStore>> secureStoreProvider;

}  // namespace kx
