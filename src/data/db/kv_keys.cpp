/*
 * Composes the parameterised keys by joining fixed text around the argument, and tells user-scoped
 * keys from the rest by prefix.
 */
#include "data/db/kv_keys.h"

namespace kx::kvkeys {

QStringList userScopePrefixes() {
    return {userPrefix, authPrefix};
}

// Tests the same two prefixes that userScopePrefixes() lists; a new one has to be added to both.
bool isUserScoped(const QString& key) {
    return key.startsWith(userPrefix) || key.startsWith(authPrefix);
}

QString offlineItem(const QString& downloadId) {
    return QStringLiteral("offline.item.") + downloadId;
}

QString offlineTuvi(const QString& userId) {
    // " 42 " gives "offline.tuvi.42", and a blank id gives "offline.tuvi.default".
    const QString trimmed = userId.trimmed();
    return QStringLiteral("offline.tuvi.") + (trimmed.isEmpty() ? QStringLiteral("default") : trimmed);
}

QString playerVariant(const QString& titleId) {
    return QStringLiteral("player.variant.") + titleId;
}

QString setting(const QString& settingName) {
    return QStringLiteral("settings.") + settingName + QStringLiteral(".v1");
}

QString storyLast(const QString& storySlug) {
    return QStringLiteral("story.last.") + storySlug + QStringLiteral(".v1");
}

QString storyVoice(const QString& storySlug) {
    return QStringLiteral("story.voice.") + storySlug + QStringLiteral(".v1");
}

// These lack the "user." prefix, so isUserScoped() is false for them.
QStringList legacyUserKeys() {
    return {QStringLiteral("notif.since.v1"), QStringLiteral("notif.bg.unread.v1"), QStringLiteral("notif.bg.since.v1"),
            QStringLiteral("vip.reminders.shown.v1")};
}

}  // namespace kx::kvkeys
