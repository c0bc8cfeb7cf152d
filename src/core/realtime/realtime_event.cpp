/*
 * Turns an event's name and decoded data into a typed event. The name picks a reader, and each
 * reader decides which members must be present and of what type. Movie and notice events carry no
 * values, so their members are only checked, while a takeover keeps its two ids.
 */
#include "core/realtime/realtime_event.h"

#include <QJsonObject>

#include <cmath>

namespace kx {

namespace {

// A member's value as text: texts as they are, numbers in their plain form (42, not
// 42.0), true and false by name; none when absent, null or a list or object.
std::optional<QString> textFormOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Below 9.0e15 a double holds whole numbers exactly and the cast to qint64 cannot
        // overflow, so 42.0 becomes "42".
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        // Seventeen significant digits are enough to read the same double back; 0.5 still gives
        // "0.5", but 0.1 gives "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

// A member that must be a text when given.
bool textOrAbsent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull() || value.isString();
}

std::optional<RealtimeEvent> movieUpdated(const QJsonObject& data) {
    const QJsonValue movie = data.value(QLatin1String("movie"));
    // A movie that is absent or not an object gives an empty object here, so the lookups below
    // find nothing instead of failing.
    const QJsonObject movieObject = movie.toObject();
    const QJsonValue movieId = data.value(QLatin1String("movieId"));
    // The nested "_id" counts only when "movieId" is absent or null. With {"movieId": "", "movie":
    // {"_id": "a"}} the empty text is taken, and the event is refused.
    std::optional<QString> id = (movieId.isUndefined() || movieId.isNull())
                                    ? textFormOf(movieObject.value(QLatin1String("_id")))
                                    : textFormOf(movieId);
    if (!id || id->isEmpty())
        return std::nullopt;
    if (!textOrAbsent(movieObject.value(QLatin1String("title"))) ||
        !textOrAbsent(movieObject.value(QLatin1String("alias"))) || !textOrAbsent(data.value(QLatin1String("message"))))
        return std::nullopt;
    return MovieUpdatedEvent{};
}

std::optional<RealtimeEvent> accountNotice(const QJsonObject& data) {
    // Unlike the ids, a kind is not converted: the number 3 is refused, not read as "3".
    const QJsonValue kind = data.value(QLatin1String("kind"));
    if (!kind.isString() || kind.toString().isEmpty())
        return std::nullopt;
    if (!textOrAbsent(data.value(QLatin1String("message"))))
        return std::nullopt;
    return AccountNoticeEvent{};
}

// Refuses nothing: an id that is missing or has no text form stays none, and the event is still
// given.
std::optional<RealtimeEvent> playTakenOver(const QJsonObject& data) {
    return PlayTakenOverEvent{textFormOf(data.value(QLatin1String("stoppedDeviceRowId"))),
                              textFormOf(data.value(QLatin1String("byDeviceRowId")))};
}

}  // namespace

std::optional<RealtimeEvent> parseRealtimeEvent(const QString& name, const QJsonValue& data) {
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject object = data.toObject();
    if (name == QLatin1String("movie-updated"))
        return movieUpdated(object);
    if (name == QLatin1String("account-notice"))
        return accountNotice(object);
    if (name == QLatin1String("play-taken-over"))
        return playTakenOver(object);
    return std::nullopt;
}

}  // namespace kx
