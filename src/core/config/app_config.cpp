/*
 * Turns the payload's JSON into an AppConfig. fromPayload checks version, dates and base addresses
 * first and throws at the first bad one, so a caller gets either a whole configuration or an
 * exception. The remaining sections go through their own fromJson functions, which do not throw
 * for wrong types or values but use defaults or leave the section out. The helpers at the top hold
 * the shared rules for texts, limits, switches and times.
 */
#include "core/config/app_config.h"

#include "core/config/config_json.h"
#include "core/config/config_rejected_exception.h"
#include "core/config/https_address.h"
#include "platform/text/utf16_cut.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace kx {

namespace {

constexpr qint64 kMaxLimit = 86400;
constexpr qsizetype kMaxFallbackBases = 5;
constexpr qsizetype kMaxTitleLength = 80;
constexpr qsizetype kMaxMessageLength = 600;

// Anchored on the whole text: a "^...$" pattern would also match before a final line break.
QRegularExpression wholeText(const char* pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

// The text is tested as it came, without trimming, so a cluster with a trailing space does not
// match. The patterns must come from wholeText, because hasMatch alone would accept a match inside
// a longer text.
std::optional<QString> textMatching(const QJsonValue& value, const QRegularExpression& pattern) {
    if (!value.isString() || !pattern.match(value.toString()).hasMatch())
        return std::nullopt;
    return value.toString();
}

// A trimmed text that is not blank, or none.
std::optional<QString> nonBlankText(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The range is checked on the 64-bit value before the cast, so a huge number cannot wrap into a
// valid int. 86400 is kept, while 0 and 86401 give the fallback.
int limitOr(const QJsonValue& value, int fallback) {
    if (!isJsonInteger(value))
        return fallback;
    const qint64 limit = value.toInteger();
    return limit >= 1 && limit <= kMaxLimit ? static_cast<int>(limit) : fallback;
}

// Only a JSON true or false counts. The text "true", the number 1 and a missing member all leave
// the fallback in place.
bool switchOr(const QJsonObject& features, const char* name, bool fallback) {
    const QJsonValue value = features.value(QLatin1String(name));
    return value.isBool() ? value.toBool() : fallback;
}

// A text in ISO-8601 form that names its zone ("Z" or an offset), as UTC.
std::optional<QDateTime> utcTime(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    // Qt reports local time for a text without a zone, which would mean a different instant on
    // each machine. "2024-01-01T00:00:00" is refused, while the same text with "+07:00" becomes
    // 17:00 UTC on the day before.
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return time.toUTC();
}

}  // namespace

std::optional<PusherConfig> PusherConfig::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    static const QRegularExpression clusterPattern = wholeText("[a-z0-9-]{1,32}");
    static const QRegularExpression channelPrefixPattern = wholeText(R"([A-Za-z0-9_\-=@,.;]{1,64})");
    // One leading slash, not followed by a second: a path starting with "//" would be read as a
    // host name when resolved against a base address.
    static const QRegularExpression authPathPattern = wholeText(R"(/(?!/)[A-Za-z0-9_\-./]*)");
    const QJsonObject object = value.toObject();
    const std::optional<QString> key = nonBlankText(object.value(QLatin1String("key")));
    const std::optional<QString> cluster = textMatching(object.value(QLatin1String("cluster")), clusterPattern);
    if (!key || !cluster)
        return std::nullopt;
    PusherConfig config;
    config.key = *key;
    config.cluster = *cluster;
    config.channelPrefix = textMatching(object.value(QLatin1String("channelPrefix")), channelPrefixPattern)
                               .value_or(QStringLiteral("private-user-"));
    config.authPath = textMatching(object.value(QLatin1String("authPath")), authPathPattern)
                          .value_or(QStringLiteral("/api/v1/pusher/auth"));
    const QJsonValue events = object.value(QLatin1String("events"));
    // Elements that are not texts are skipped, and order and repeats are kept. Anything but an
    // array leaves the list empty without affecting the rest of the settings.
    if (events.isArray()) {
        for (const QJsonValue& event : events.toArray()) {
            if (event.isString())
                config.events.append(event.toString());
        }
    }
    return config;
}

ConfigLimits ConfigLimits::fromJson(const QJsonValue& value) {
    ConfigLimits limits;
    if (!value.isObject())
        return limits;
    const QJsonObject object = value.toObject();
    // Each member's own default is passed as its fallback, so one bad limit does not disturb the
    // others: maxDevices 0 with heartbeatSec 60 gives 3 and 60.
    limits.maxDevices = limitOr(object.value(QLatin1String("maxDevices")), limits.maxDevices);
    limits.maxStreams = limitOr(object.value(QLatin1String("maxStreams")), limits.maxStreams);
    limits.heartbeatSec = limitOr(object.value(QLatin1String("heartbeatSec")), limits.heartbeatSec);
    limits.sessionAliveSec = limitOr(object.value(QLatin1String("sessionAliveSec")), limits.sessionAliveSec);
    return limits;
}

// Unknown names count as on, unlike several of the typed switches. With no configuration loaded,
// flag("offline") is true while the member `offline` is false.
bool ConfigFeatures::flag(const QString& name) const {
    return flags.value(name, true);
}

ConfigFeatures ConfigFeatures::fromJson(const QJsonValue& value, bool hasPusher, HostOs os) {
    ConfigFeatures features;
    if (!value.isObject())
        return features;
    const QJsonObject object = value.toObject();
    features.offline = switchOr(object, "offline", features.offline);
    features.payments = os != HostOs::ios && switchOr(object, "payments", features.payments);
    features.shop = switchOr(object, "shop", features.shop);
    features.comments = switchOr(object, "comments", features.comments);
    features.tvLogin = switchOr(object, "tvLogin", features.tvLogin);
    features.realtime = hasPusher && switchOr(object, "realtime", features.realtime);
    features.hoatHinh = switchOr(object, "hoatHinh", features.hoatHinh);
    // The flags keep the values as sent, before the platform and realtime rules above. On iOS, a
    // configuration with payments on gives `payments` false but flag("payments") true, so code
    // that must respect those rules has to read the typed member.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isBool())
            features.flags.insert(it.key(), it.value().toBool());
    }
    return features;
}

std::optional<ConfigAnnouncement> ConfigAnnouncement::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    // One to 40 characters, the first a letter or digit.
    static const QRegularExpression idPattern = wholeText("[A-Za-z0-9][A-Za-z0-9_.-]{0,39}");
    const QJsonObject object = value.toObject();
    const std::optional<QString> id = textMatching(object.value(QLatin1String("id")), idPattern);
    const std::optional<QString> title = nonBlankText(object.value(QLatin1String("title")));
    const std::optional<QString> message = nonBlankText(object.value(QLatin1String("message")));
    if (!id || !title || !message)
        return std::nullopt;
    ConfigAnnouncement announcement;
    announcement.id = *id;
    // Only the exact text "warning" raises the level; "Warning", a number or a missing member
    // gives info.
    announcement.level = object.value(QLatin1String("level")) == QJsonValue(QStringLiteral("warning"))
                             ? AnnouncementLevel::warning
                             : AnnouncementLevel::info;
    // The texts were trimmed before the cut, so surrounding blanks do not use up the allowed
    // length.
    announcement.title = cutUtf16(*title, kMaxTitleLength);
    announcement.message = cutUtf16(*message, kMaxMessageLength);
    announcement.url = cleanExternalHttpsUrl(object.value(QLatin1String("url")));
    // Only a JSON false pins the announcement. A missing member, null or the text "false" compares
    // unequal and leaves it dismissible.
    announcement.dismissible = object.value(QLatin1String("dismissible")) != QJsonValue(false);
    return announcement;
}

ConfigSupport ConfigSupport::fromJson(const QJsonValue& value) {
    ConfigSupport support;
    if (!value.isObject())
        return support;
    const QJsonObject object = value.toObject();
    support.zalo = cleanExternalHttpsUrl(object.value(QLatin1String("zalo")));
    support.facebook = cleanExternalHttpsUrl(object.value(QLatin1String("facebook")));
    return support;
}

AppConfig AppConfig::fromPayload(const QJsonObject& payload, HostOs os) {
    // The version is checked but not stored, so any positive integer passes here.
    const QJsonValue version = payload.value(QLatin1String("v"));
    if (!isJsonInteger(version) || version.toInteger() <= 0)
        throw ConfigRejectedException(ConfigRejectReason::badPayload, QStringLiteral("v"));

    const std::optional<QDateTime> issuedAt = utcTime(payload.value(QLatin1String("issuedAt")));
    const std::optional<QDateTime> expiresAt = utcTime(payload.value(QLatin1String("expiresAt")));
    // Equal times are rejected too, so an accepted configuration has a period of validity longer
    // than zero.
    if (!issuedAt || !expiresAt || *expiresAt <= *issuedAt)
        throw ConfigRejectedException(ConfigRejectReason::badPayload, QStringLiteral("issuedAt/expiresAt"));

    AppConfig config;
    config.issuedAt = *issuedAt;
    config.expiresAt = *expiresAt;

    const QJsonValue apiBase = payload.value(QLatin1String("apiBase"));
    // Missing and null both mean that no base address is given, which is allowed. Any other value
    // must normalise to an HTTPS base or the whole payload is refused.
    if (!apiBase.isUndefined() && !apiBase.isNull()) {
        config.apiBase = apiBase.isString() ? normalizeHttpsBase(apiBase.toString()) : std::nullopt;
        if (!config.apiBase)
            throw ConfigRejectedException(ConfigRejectReason::insecureUrl, QStringLiteral("apiBase"));
    }

    const QJsonValue fallbacks = payload.value(QLatin1String("fallbackApiBases"));
    if (!fallbacks.isUndefined() && !fallbacks.isNull()) {
        if (!fallbacks.isArray())
            throw ConfigRejectedException(ConfigRejectReason::badPayload, QStringLiteral("fallbackApiBases"));
        // Every element must be acceptable, also those past the first five kept.
        for (const QJsonValue& element : fallbacks.toArray()) {
            const std::optional<QString> base =
                element.isString() ? normalizeHttpsBase(element.toString()) : std::nullopt;
            if (!base)
                throw ConfigRejectedException(ConfigRejectReason::insecureUrl, QStringLiteral("fallbackApiBases"));
            // Comparison uses the normalised forms, so two spellings that normalise alike count as
            // one. With apiBase A, the list A, B, B, C yields B, C. Without an apiBase the first
            // test holds for every element.
            if (base != config.apiBase && !config.fallbackApiBases.contains(*base)
                && config.fallbackApiBases.size() < kMaxFallbackBases)
                config.fallbackApiBases.append(*base);
        }
    }

    // Read before the features, because the realtime switch needs to know whether usable
    // connection settings exist.
    config.pusher = PusherConfig::fromJson(payload.value(QLatin1String("pusher")));
    config.limits = ConfigLimits::fromJson(payload.value(QLatin1String("limits")));
    config.features = ConfigFeatures::fromJson(payload.value(QLatin1String("features")), config.pusher.has_value(), os);
    config.announcement = ConfigAnnouncement::fromJson(payload.value(QLatin1String("announcement")));
    config.support = ConfigSupport::fromJson(payload.value(QLatin1String("support")));
    return config;
}

// The end of the grace period already counts as expired: with expiry at 12:00 and ten minutes of
// grace, 12:09 is still valid and 12:10 is not.
bool AppConfig::isExpiredAt(const QDateTime& now, std::chrono::milliseconds grace) const {
    return expiresAt.addMSecs(grace.count()) <= now;
}

}  // namespace kx
