/*
 * Turns the last signed-in state into JSON text and back, and keeps it in one row of the key/value
 * table. write() goes through toJsonText() and read() through tryParse(), so a member added to one
 * has to be added to the other. Reading is forgiving and treats a failure as an absent cache,
 * while failures to write or clear reach the caller.
 */
#include "services/session/session_cache.h"

#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "data/models/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kx {

namespace {

QJsonValue textOrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The counterpart of textOrNull(): null, a missing member and a value of another type all give
// none.
std::optional<QString> cachedText(const QJsonValue& value) {
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

}  // namespace

QByteArray CachedSession::toJsonText() const {
    OrderedJsonObject json;
    json.insert(QLatin1String("user"), user.toJson())
        .insert(QLatin1String("vip"), vip.toJson())
        .insert(QLatin1String("needsSecurityQuestion"), needsSecurityQuestion);
    // Leaving it out loses nothing, because tryParse() reads a missing flag as false.
    if (mustChangePassword)
        json.insert(QLatin1String("mustChangePassword"), true);
    json.insert(QLatin1String("device"),
                QJsonObject{{QStringLiteral("id"), textOrNull(deviceRowId)},
                            {QStringLiteral("type"), textOrNull(deviceType)}})
        .insert(QLatin1String("savedAt"),
                savedAt ? QJsonValue(savedAt->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null));
    return json.toText();
}

std::optional<CachedSession> CachedSession::tryParse(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    CachedSession session;
    session.user = AppUser::fromJson(object.value(QLatin1String("user")));
    // Without an id the cache could not tell whether the next sign-in is by the same user, so the
    // whole text is refused.
    if (session.user.id.isEmpty())
        return std::nullopt;
    session.vip = VipStatus::fromJson(object.value(QLatin1String("vip")));
    // A flag counts only when stored as exactly true.
    session.needsSecurityQuestion = object.value(QLatin1String("needsSecurityQuestion")) == QJsonValue(true);
    session.mustChangePassword = object.value(QLatin1String("mustChangePassword")) == QJsonValue(true);
    // toObject() gives an empty object when the member is missing or of another type, so both
    // device fields become none and the rest is still used.
    const QJsonObject device = object.value(QLatin1String("device")).toObject();
    session.deviceRowId = cachedText(device.value(QLatin1String("id")));
    session.deviceType = cachedText(device.value(QLatin1String("type")));
    // A time that cannot be read is dropped without refusing the session.
    if (const QJsonValue saved = object.value(QLatin1String("savedAt")); saved.isString()) {
        const QDateTime time = QDateTime::fromString(saved.toString(), Qt::ISODateWithMs);
        if (time.isValid())
            session.savedAt = time.toUTC();
    }
    return session;
}

SessionCache::SessionCache(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

QCoro::Task<std::optional<CachedSession>> SessionCache::read() {
    std::optional<QString> text;
    try {
        text = co_await m_database->getValue(kvkeys::authMe);
    } catch (...) {
        // A failing database counts as an absent cache, so that an offline start can still go on.
        co_return std::nullopt;
    }
    if (!text)
        co_return std::nullopt;
    co_return CachedSession::tryParse(*text);
}

QCoro::Task<> SessionCache::write(CachedSession session) {
    co_await m_database->setValue(kvkeys::authMe, QString::fromUtf8(session.toJsonText()));
}

QCoro::Task<> SessionCache::clear() {
    co_await m_database->removeValue(kvkeys::authMe);
}

const Provider<std::shared_ptr<SessionCache>> sessionCacheProvider("sessionCacheProvider", [](Ref& ref) {
    return std::make_shared<SessionCache>(ref.watch(appDatabaseProvider));
});

}  // namespace kx
