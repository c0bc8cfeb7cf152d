/*
 * Reads loosely typed JSON values, trying the accepted types in turn and ending in a default.
 * Numbers go through the shared json helpers, which tell integers from reals. The integer rules
 * live in jIntOrNull, and jInt only adds the fallback.
 */
#include "data/models/catalog_json.h"

#include "data/models/json_numbers.h"

#include <QJsonArray>

#include <cmath>

namespace kx::catalog_json {

QJsonObject jMap(const QJsonValue& value) {
    return value.isObject() ? value.toObject() : QJsonObject();
}

QList<QJsonObject> jMapList(const QJsonValue& value) {
    QList<QJsonObject> maps;
    if (!value.isArray())
        return maps;
    const QJsonArray array = value.toArray();
    // Elements that are not maps are skipped, so an index in the result may differ from the one in
    // the array.
    for (const QJsonValue element : array) {
        if (element.isObject())
            maps.append(element.toObject());
    }
    return maps;
}

QString jStr(const QJsonValue& value, const QString& fallback) {
    if (value.isString())
        return value.toString();
    if (const auto number = json::numberOf(value))
        return json::numberText(*number);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return fallback;
}

QStringList jStrList(const QJsonValue& value) {
    QStringList texts;
    if (!value.isArray())
        return texts;
    const QJsonArray array = value.toArray();
    for (const QJsonValue element : array) {
        if (element.isString()) {
            QString text = element.toString();
            if (!text.isEmpty())
                texts.append(std::move(text));
        }
    }
    return texts;
}

std::optional<qint64> jIntOrNull(const QJsonValue& value) {
    if (const auto number = json::numberOf(value)) {
        // Integers first, so that 64-bit ids never pass through a real.
        if (number->isInteger)
            return number->integer;
        // Infinities and not-a-number have no integer form, so they are dropped before the cut.
        if (!std::isfinite(number->real))
            return std::nullopt;
        return json::truncateToInt64(number->real);
    }
    if (value.isString()) {
        const QString text = value.toString();
        // The integer reading goes first to keep long ids exact; "3.9" fails it, is read as a real
        // and is cut to 3.
        if (const auto integer = json::parseIntegerText(text))
            return integer;
        const auto real = json::parseRealText(text);
        if (real && std::isfinite(*real))
            return json::truncateToInt64(*real);
    }
    return std::nullopt;
}

qint64 jInt(const QJsonValue& value, qint64 fallback) {
    // A caller that must tell a missing number from the fallback needs jIntOrNull.
    return jIntOrNull(value).value_or(fallback);
}

double jDouble(const QJsonValue& value) {
    if (const auto number = json::numberOf(value))
        return std::isfinite(number->real) ? number->real : 0.0;
    if (value.isString()) {
        const auto real = json::parseRealText(value.toString());
        if (real && std::isfinite(*real))
            return *real;
    }
    return 0.0;
}

bool jBool(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool();
    // A real is compared without cutting, so 0.5 is true.
    if (const auto number = json::numberOf(value))
        return number->isInteger ? number->integer != 0 : number->real != 0.0;
    if (value.isString()) {
        // Texts are not read as numbers here: "2" is false although the number 2 is true.
        const QString lower = value.toString().toLower();
        return lower == u"true" || lower == u"1";
    }
    return false;
}

}  // namespace kx::catalog_json
