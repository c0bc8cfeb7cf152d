/*
 * Wipes a user's data in separate steps, database key prefixes first and then hooks registered by
 * key, so that one failing step does not stop the others. Steps that failed are kept as a JSON
 * list in the database, and a later retry or full run works from that list. A pending hook that
 * nobody has registered yet can also be remembered in memory and run as soon as it is registered.
 * Separately, values under old per-user keys are moved below the user prefix or dropped.
 */
#include "services/session/user_data_cleanup.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace kx {

namespace {

// Marks database prefixes in the pending list, which they share with plain hook keys.
const QString kPrefixEntryHead = QStringLiteral("prefix:");

}  // namespace

UserDataCleanup::UserDataCleanup(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

QString UserDataCleanup::prefixEntry(const QString& prefix) {
    return kPrefixEntryHead + prefix;
}

// Gives an empty hook for an unknown key, which callers test as false. The result is a copy, so it
// stays valid if the hook is unregistered while it runs.
UserDataCleanup::Hook UserDataCleanup::hookOf(const QString& key) const {
    for (const auto& [hookKey, hook] : m_hooks) {
        if (hookKey == key)
            return hook;
    }
    return {};
}

QCoro::Task<> UserDataCleanup::run() {
    // Keeps this object alive across the suspensions below; it must therefore be owned by a
    // shared_ptr.
    auto self = shared_from_this();
    m_deferred.clear();
    QSet<QString> failed;
    for (const QString& prefix : kvkeys::userScopePrefixes()) {
        auto removal = removePrefix(prefix);
        if (!co_await std::move(removal))
            failed.insert(prefixEntry(prefix));
    }
    // A copy: hooks that register or unregister meanwhile do not disturb this run.
    const QList<std::pair<QString, Hook>> hooks = m_hooks;
    for (const auto& [key, hook] : hooks) {
        try {
            co_await hook();
        } catch (...) {
            failed.insert(key);
        }
    }
    // Prefixes and registered hooks have just run again; only hooks nobody registered
    // stay pending from before.
    auto pendingRead = readPending();
    const QStringList pending = co_await std::move(pendingRead);
    for (const QString& entry : pending) {
        if (!entry.startsWith(kPrefixEntryHead) && !hookOf(entry))
            failed.insert(entry);
    }
    // Replaces the whole stored list. If it held hooks "x" and "y", and only "x" is registered and
    // now succeeds, "y" alone is written back.
    auto pendingWrite = writePending(failed);
    co_await std::move(pendingWrite);
}

// A known key gets its new hook in place and keeps its position in the running order. Removing the
// key from the deferred set makes a waiting cleanup start once, not at every later registration.
void UserDataCleanup::registerHook(const QString& key, Hook hook) {
    bool replaced = false;
    for (auto& entry : m_hooks) {
        if (entry.first == key) {
            entry.second = hook;
            replaced = true;
        }
    }
    if (!replaced)
        m_hooks.append({key, hook});
    if (m_deferred.remove(key))
        runDeferred(key, std::move(hook));  // not awaited: registration never waits for it
}

// Pending and deferred entries for the key stay, so a later registration can still finish the
// work.
void UserDataCleanup::unregisterHook(const QString& key) {
    m_hooks.removeIf([&key](const auto& entry) { return entry.first == key; });
}

// Key and hook are taken by value because the coroutine can outlive the registration call that
// started it.
QCoro::Task<> UserDataCleanup::runDeferred(QString key, Hook hook) {
    auto self = shared_from_this();
    try {
        co_await hook();
        // The list is read only after the hook has finished, and only this key is taken out, so
        // the other entries stay pending.
        auto pendingRead = readPending();
        const QStringList pending = co_await std::move(pendingRead);
        QSet<QString> left(pending.cbegin(), pending.cend());
        left.remove(key);
        auto pendingWrite = writePending(left);
        co_await std::move(pendingWrite);
    } catch (...) {
        // The key stays pending for the next retry.
    }
}

// Runs only the steps listed as pending and writes back those that failed or have no hook yet.
QCoro::Task<> UserDataCleanup::retryPending(bool deferUnregistered) {
    auto self = shared_from_this();
    auto pendingRead = readPending();
    const QStringList entries = co_await std::move(pendingRead);
    if (entries.isEmpty())
        co_return;
    QSet<QString> stayed;
    for (const QString& entry : entries) {
        const QString prefix = entry.mid(kPrefixEntryHead.size());
        if (entry.startsWith(kPrefixEntryHead) && kvkeys::userScopePrefixes().contains(prefix)) {
            // Only the user's own prefixes: a damaged entry such as "prefix:" alone must
            // never wipe the device's rows.
            auto removal = removePrefix(prefix);
            if (!co_await std::move(removal))
                stayed.insert(entry);
        } else if (const Hook hook = hookOf(entry)) {
            try {
                co_await hook();
            } catch (...) {
                stayed.insert(entry);
            }
        } else {
            // The entry stays in the stored list as well, because the deferred set lives only in
            // memory.
            stayed.insert(entry);
            if (deferUnregistered)
                m_deferred.insert(entry);
        }
    }
    auto pendingWrite = writePending(stayed);
    co_await std::move(pendingWrite);
}

// Later registrations no longer start a cleanup, but the stored list is untouched and the next
// retry finds the same entries.
void UserDataCleanup::cancelDeferred() {
    m_deferred.clear();
}

// Without a signed-in user the old values are deleted and not carried over.
QCoro::Task<> UserDataCleanup::migrateLegacyKeys(bool signedIn) {
    auto self = shared_from_this();
    for (const QString& oldKey : kvkeys::legacyUserKeys()) {
        try {
            const std::optional<QString> value = co_await m_database->getValue(oldKey);
            if (!value)
                continue;
            const QString newKey = kvkeys::userPrefix + oldKey;
            // An existing value under the new key wins.
            if (signedIn) {
                const AppDatabase::Change change = [value](const std::optional<QString>& current) {
                    return current ? current : value;
                };
                auto update = m_database->update(newKey, change);
                co_await std::move(update);
            }
            // Removed only after the new key is written: if that write throws, the old value is
            // still there for another attempt.
            co_await m_database->removeValue(oldKey);
        } catch (...) {
            // The rest of this pair is skipped; the next pair still moves.
        }
    }
}

// Turns an exception into false, so callers can record the prefix as failed and go on.
QCoro::Task<bool> UserDataCleanup::removePrefix(QString prefix) {
    try {
        co_await m_database->removeByPrefix(prefix);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<QStringList> UserDataCleanup::readPending() {
    QStringList entries;
    try {
        const std::optional<QString> stored = co_await m_database->getValue(kvkeys::cleanupPending);
        if (stored) {
            // Anything but a list of texts reads as nothing pending.
            for (const QJsonValue& value : QJsonDocument::fromJson(stored->toUtf8()).array()) {
                if (value.isString())
                    entries.append(value.toString());
            }
        }
    } catch (...) {
        entries.clear();
    }
    entries.removeDuplicates();
    co_return entries;
}

QCoro::Task<> UserDataCleanup::writePending(QSet<QString> entries) {
    try {
        // An empty set removes the row, so nothing pending and no row mean the same.
        if (entries.isEmpty()) {
            co_await m_database->removeValue(kvkeys::cleanupPending);
            co_return;
        }
        QStringList sorted(entries.cbegin(), entries.cend());
        // A set has no fixed order; sorting gives the same text for the same entries, so "b" and
        // "a" are stored as ["a","b"].
        std::sort(sorted.begin(), sorted.end());
        const QByteArray text = QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Compact);
        co_await m_database->setValue(kvkeys::cleanupPending, QString::fromUtf8(text));
    } catch (...) {
        // Not reported: the steps run again at the next sign-out.
    }
}

// Created through make_shared because the coroutines call shared_from_this. A newly built object
// starts without hooks or deferred keys.
const Provider<std::shared_ptr<UserDataCleanup>> userDataCleanupProvider("userDataCleanupProvider", [](Ref& ref) {
    return std::make_shared<UserDataCleanup>(ref.watch(appDatabaseProvider));
});

}  // namespace kx
