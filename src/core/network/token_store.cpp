/*
 * Keeps the token pair in memory and in the secure store, and turns it to and from JSON. Both the
 * service's answer and the stored text pass through TokenPair::fromApi, so one set of rules
 * decides what a valid pair is. Each change reaches the cache before the slower secure store is
 * awaited, so callers in between see the new state. The loaded flag tells "no pair" from "not read
 * yet".
 */
#include "core/network/token_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

namespace kx {

namespace {

// ISO-8601 date-times as the service and older builds write them: "T" or a space
// between date and time, optional seconds and fraction, "Z", "+07:00", "+0700" or no
// zone at all (local time). Fractions finer than milliseconds are cut off.
std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 7 the hour, minute, second and fraction, 8 the whole zone,
    // and 9 to 11 its sign, hours and minutes. Group 9 stays empty for "Z".
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Padding on the right keeps the place value: "5" becomes "500", 500 ms, and "123456" is cut
    // to 123. No fraction gives 0.
    const int millis = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not match are empty and convert to 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), millis);
    // The pattern checks digits only; a 30 February or an hour of 24 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.captured(8).isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int offset = hours * 3600 + minutes * 60;
        // The offset is taken away to reach UTC: 10:00 at "+07:00" has an offset of 25200 s and
        // becomes 03:00.
        utc = utc.addSecs(m.captured(9) == QLatin1String("-") ? offset : -offset);
    }
    return utc;
}

std::optional<QDateTime> dateOf(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return parseIsoDateTime(value.toString());
}

QByteArray jsonText(const QJsonValue& value) {
    // A lone value is written through a one-element array, whose brackets are dropped.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QJsonValue timeValue(const std::optional<QDateTime>& time) {
    if (!time)
        return QJsonValue(QJsonValue::Null);
    return time->toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// A value of another type becomes an empty text, which fromApi then refuses like a missing token.
QString nonEmptyText(const QJsonValue& value) {
    return value.isString() ? value.toString() : QString();
}

// Missing, unparsable and non-object texts all end as no pair, so damaged storage reads as signed
// out rather than raising an error.
std::optional<TokenPair> decodeStored(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return TokenPair::fromApi(document.object());
}

}  // namespace

QString toString(SignOutReason reason) {
    switch (reason) {
    case SignOutReason::revoked: return QStringLiteral("revoked");
    case SignOutReason::locked: return QStringLiteral("locked");
    case SignOutReason::manual: return QStringLiteral("manual");
    }
    return {};
}

// ---------------------------------------------------------------- TokenPair

std::optional<TokenPair> TokenPair::fromApi(const QJsonObject& json) {
    TokenPair pair;
    pair.accessToken = nonEmptyText(json.value(QLatin1String("accessToken")));
    pair.refreshToken = nonEmptyText(json.value(QLatin1String("refreshToken")));
    if (pair.accessToken.isEmpty() || pair.refreshToken.isEmpty())
        return std::nullopt;
    pair.accessExpiresAt = dateOf(json.value(QLatin1String("accessExpiresAt")));
    pair.refreshExpiresAt = dateOf(json.value(QLatin1String("refreshExpiresAt")));
    return pair;
}

QByteArray TokenPair::toJson() const {
    // Joined by hand because QJsonObject sorts its keys and would lose the fixed order.
    QByteArray out = "{\"accessToken\":" + jsonText(accessToken);
    out += ",\"refreshToken\":" + jsonText(refreshToken);
    out += ",\"accessExpiresAt\":" + jsonText(timeValue(accessExpiresAt));
    out += ",\"refreshExpiresAt\":" + jsonText(timeValue(refreshExpiresAt));
    out += '}';
    return out;
}

bool TokenPair::accessExpiringSoon(const QDateTime& now) const {
    if (!accessExpiresAt)
        return false;
    // The limit itself counts as soon: at 12:00:00 an expiry of 12:00:30 gives true, one of
    // 12:00:31 false.
    return !(now.addSecs(30) < *accessExpiresAt);
}

// ---------------------------------------------------------------- TokenStore

TokenStore::TokenStore(std::shared_ptr<SecureStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)) {}

// QCoro 0.8 moves from an lvalue given to co_return: the cache is returned as a copy.
QCoro::Task<std::optional<TokenPair>> TokenStore::load() {
    if (m_loaded)
        co_return std::optional<TokenPair>(m_cached);
    // The store object may be destroyed while the read is awaited, so it is checked before members
    // are touched again; the local pointer keeps the secure store alive meanwhile.
    const QPointer<TokenStore> self(this);
    const std::shared_ptr<SecureStore> store = m_store;
    const std::optional<QString> stored = co_await store->read(QString::fromLatin1(storageKey));
    if (!self)
        co_return std::nullopt;
    // A save or clear that finished while the read ran is newer than what was read.
    if (!m_loaded) {
        m_cached = decodeStored(stored);
        m_loaded = true;
    }
    co_return std::optional<TokenPair>(m_cached);
}

QCoro::Task<void> TokenStore::save(TokenPair pair) {
    // Set before the write is awaited, so a load still waiting for its read finds the flag and
    // leaves this pair alone. Nothing after the wait touches a member.
    m_cached = pair;
    m_loaded = true;
    const std::shared_ptr<SecureStore> store = m_store;
    co_await store->write(QString::fromLatin1(storageKey), QString::fromUtf8(pair.toJson()));
}

QCoro::Task<void> TokenStore::clear(std::optional<SignOutReason> reason) {
    // Noted before the reset, so clearing twice announces the sign-out once.
    const bool hadPair = m_cached.has_value();
    m_cached.reset();
    m_loaded = true;
    const QPointer<TokenStore> self(this);
    const std::shared_ptr<SecureStore> store = m_store;
    std::exception_ptr failure;
    try {
        co_await store->remove(QString::fromLatin1(storageKey));
    } catch (...) {
        // Kept rather than thrown at once, so that the signal goes out first and the caller still
        // gets the error afterwards.
        failure = std::current_exception();
    }
    // The session is over in memory even when the key store failed: listeners must hear
    // of it, or the app would stay signed in with no token to send.
    if (self && hadPair && reason && !m_closed)
        emit signedOut(*reason);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> TokenStore::clearIfCurrent(ClearIfCurrentArgs args) {
    // Looks at memory alone: before a load or save this answers false even if an entry is stored.
    if (!m_cached)
        co_return false;
    if (args.accessToken && *args.accessToken != m_cached->accessToken)
        co_return false;
    if (args.refreshToken && *args.refreshToken != m_cached->refreshToken)
        co_return false;
    // Nothing suspends between the comparison and the cache reset in clear, so no newer pair can
    // slip in between.
    co_await clear(args.reason);
    co_return true;
}

void TokenStore::dispose() {
    // The flag also silences a clear that is still waiting for the key store, and covers listeners
    // connected later.
    m_closed = true;
    disconnect(this, &TokenStore::signedOut, nullptr, nullptr);
}

const Provider<std::shared_ptr<TokenStore>> tokenStoreProvider(
    "tokenStoreProvider", [](Ref& ref) {
        auto tokens = std::make_shared<TokenStore>(ref.watch(secureStoreProvider));
        // The callback holds its own reference, so the store still exists when it is disposed.
        ref.onDispose([tokens] { tokens->dispose(); });
        return tokens;
    });

}  // namespace kx
