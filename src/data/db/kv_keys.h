// The keys of the key/value table: every key or key pattern in use, who owns it and
// whose it is. Keys are dotted lower-camel English names, most with a version suffix;
// a value whose form changes takes a new key. Values are texts: JSON for structures,
// "true"/"false", decimal numbers; every reader falls back to its default.
//
// Keys under "user." and "auth." belong to the signed-in user and are deleted on
// sign-out or when another user signs in; every other key belongs to the device.
#pragma once

#include <QString>
#include <QStringList>

namespace kx::kvkeys {

// Scope.
inline const QString userPrefix = QStringLiteral("user.");
inline const QString authPrefix = QStringLiteral("auth.");
// The prefixes deleted with the user's data, in the order they are deleted.
QStringList userScopePrefixes();
bool isUserScoped(const QString& key);

// Fixed keys, by owner.
inline const QString announcementDismissed = QStringLiteral("announcement.dismissed.v1");  // last 20 ids
inline const QString authLastUser = QStringLiteral("auth.lastUser.v1");
inline const QString authMe = QStringLiteral("auth.me.v1");
inline const QString catalogCategories = QStringLiteral("catalog.categories.v1");
inline const QString catalogHome = QStringLiteral("catalog.home.v1");
inline const QString cleanupPending = QStringLiteral("cleanup.pending.v1");
inline const QString configSigned = QStringLiteral("config.signed.v1");
inline const QString meteredUsage = QStringLiteral("metered.usage.v1");
inline const QString notifyPermissionAsked = QStringLiteral("notify.system.permissionAsked.v1");
inline const QString offlineIndex = QStringLiteral("offline.index");
inline const QString offlineSettings = QStringLiteral("offline.settings");
inline const QString playerMirrorByNetwork = QStringLiteral("player.mirror.byNetwork");
inline const QString playerVariantDevice = QStringLiteral("player.variant._device");
inline const QString speedtestHistory = QStringLiteral("speedtest.history.v1");  // last 5
inline const QString storyAutoNext = QStringLiteral("story.autoNext.v1");
inline const QString storyFavorites = QStringLiteral("story.favorites.v1");  // at most 500
inline const QString storyFontSize = QStringLiteral("story.fontSize.v1");
inline const QString storyHistory = QStringLiteral("story.history.v1");  // at most 100
inline const QString storyRate = QStringLiteral("story.rate.v1");
inline const QString storyReaderFace = QStringLiteral("story.reader.face.v1");
inline const QString storyReaderWeight = QStringLiteral("story.reader.weight.v1");
inline const QString storyReaderTheme = QStringLiteral("story.reader.theme.v1");
inline const QString storyReaderTextColor = QStringLiteral("story.reader.textColor.v1");
inline const QString storyVoicePreferred = QStringLiteral("story.voice.preferred.v1");
inline const QString subtitleStyle = QStringLiteral("subtitle.style.v1");
inline const QString updateSkip = QStringLiteral("update.skip.v1");
inline const QString userNotifBgSince = QStringLiteral("user.notif.bg.since.v1");
inline const QString userNotifBgUnread = QStringLiteral("user.notif.bg.unread.v1");
inline const QString userNotifSince = QStringLiteral("user.notif.since.v1");
inline const QString userNotifySystemShown = QStringLiteral("user.notify.system.shown.v1");  // last 200
inline const QString userScheduleReminded = QStringLiteral("user.schedule.reminded.v1");     // last 300
inline const QString userSearchRecent = QStringLiteral("user.search.recent.v1");
inline const QString userVipRemindersShown = QStringLiteral("user.vip.reminders.shown.v1");  // last 50

// Parameterised keys: the parameter is inserted unchanged, without escaping.
QString offlineItem(const QString& downloadId);  // "offline.item." + id
// "offline.tuvi." + the trimmed user id, "default" when that is empty.
QString offlineTuvi(const QString& userId);
QString playerVariant(const QString& titleId);   // "player.variant." + id
QString setting(const QString& settingName);     // "settings." + name + ".v1"
QString storyLast(const QString& storySlug);     // "story.last." + slug + ".v1"
QString storyVoice(const QString& storySlug);    // "story.voice." + slug + ".v1"

// Legacy keys, read once by their migrations and then deleted.
inline const QString legacyMeteredWarnEnabled = QStringLiteral("metered.warn.enabled.v1");
inline const QString legacyOfflineWifiOnlyField = QStringLiteral("wifiOnly");  // field of offlineSettings
// Moved under "user." + the same key by the per-user clean-up.
QStringList legacyUserKeys();

}  // namespace kx::kvkeys
