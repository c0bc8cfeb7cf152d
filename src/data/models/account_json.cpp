/*
 * Reads single JSON values of account records and builds the short title reference from them. Each
 * reader tests the value's JSON type, converts what it accepts and otherwise returns a default, so
 * callers need no checks of their own. Maps and lists are delegated to the catalogue readers,
 * while texts and numbers follow rules of their own.
 */
#include "data/models/account_json.h"

#include "data/models/catalog_json.h"
#include "data/models/json_numbers.h"

#include <cmath>

namespace kx::account_json {

// Nothing is trimmed, so a text of only spaces is returned.
std::optional<QString> jStrOrNull(const QJsonValue& value) {
    if (value.isString()) {
        QString text = value.toString();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

QString jStr(const QJsonValue& value, const QString& fallback) {
    if (value.isString())
        return value.toString();
    if (const auto number = json::numberOf(value))
        return json::numberText(*number);
    return fallback;
}

// Maps and lists of maps follow the same rule in both families.
QJsonObject jMap(const QJsonValue& value) {
    return catalog_json::jMap(value);
}

std::optional<QJsonObject> jMapOrNull(const QJsonValue& value) {
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

QList<QJsonObject> jList(const QJsonValue& value) {
    return catalog_json::jMapList(value);
}

qint64 jInt(const QJsonValue& value, qint64 fallback) {
    if (const auto number = json::numberOf(value)) {
        // Integers are returned before the real is looked at, because a double cannot hold every
        // 64-bit value exactly.
        if (number->isInteger)
            return number->integer;
        return std::isfinite(number->real) ? json::truncateToInt64(number->real) : fallback;
    }
    if (value.isString())
        return json::parseIntegerText(value.toString()).value_or(fallback);
    return fallback;
}

double jDouble(const QJsonValue& value) {
    if (const auto number = json::numberOf(value))
        return number->real;
    if (value.isString())
        return json::parseRealText(value.toString()).value_or(0.0);
    return 0.0;
}

}  // namespace kx::account_json

namespace kx {

MovieRef MovieRef::fromJson(const QJsonValue& value) {
    const QJsonObject o = account_json::jMap(value);
    // The values fill the members by position; all four are QString, so a changed order would
    // still compile and mix them up.
    return MovieRef{account_json::jStr(o.value(QLatin1String("id"))), account_json::jStr(o.value(QLatin1String("alias"))),
                    account_json::jStr(o.value(QLatin1String("title"))),
                    account_json::jStr(o.value(QLatin1String("poster")))};
}

// Lets a caller tell a missing reference from one whose texts are empty.
std::optional<MovieRef> MovieRef::tryFromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    return fromJson(value);
}

}  // namespace kx
