// Wipes what belongs to the signed-in user when a session ends: the key/value rows under
// "user." and "auth.", and the clean-up hooks other parts of the app register (offline
// downloads, the background notification poll). A step that fails is remembered in
// "cleanup.pending.v1" and retried later, so no data of one account survives into the next.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace kx {

class AppDatabase;

class UserDataCleanup : public std::enable_shared_from_this<UserDataCleanup> {
public:
    using Hook = std::function<QCoro::Task<>()>;

    explicit UserDataCleanup(std::shared_ptr<AppDatabase> database);

    // Wipes the current user's data. Never fails.
    QCoro::Task<> run();
    // Adds or replaces a hook. A hook whose pending clean-up was deferred runs it now,
    // without the caller waiting.
    void registerHook(const QString& key, Hook hook);
    void unregisterHook(const QString& key);
    // Retries the pending steps; with `deferUnregistered`, a pending hook that is not
    // registered yet runs as soon as it registers. Never fails.
    QCoro::Task<> retryPending(bool deferUnregistered = false);
    // A sign-in cancels the deferred runs (their keys stay pending), so a late hook never
    // wipes the data of the user who has just signed in.
    void cancelDeferred();
    // Moves the values of the older unscoped keys under "user." when somebody is signed
    // in, and drops them otherwise. Never fails.
    QCoro::Task<> migrateLegacyKeys(bool signedIn);

    QSet<QString> deferredKeys() const { return m_deferred; }

private:
    static QString prefixEntry(const QString& prefix);
    QCoro::Task<bool> removePrefix(QString prefix);
    // In stored order, without duplicates.
    QCoro::Task<QStringList> readPending();
    QCoro::Task<> writePending(QSet<QString> entries);
    QCoro::Task<> runDeferred(QString key, Hook hook);
    Hook hookOf(const QString& key) const;

    std::shared_ptr<AppDatabase> m_database;
    QList<std::pair<QString, Hook>> m_hooks;  // registration order
    QSet<QString> m_deferred;
};

extern const Provider<std::shared_ptr<UserDataCleanup>> userDataCleanupProvider;

}  // namespace kx
