// Lenient readers of the account records (history, favourites, progress, likes, account,
// VIP, payments, donations, shop, notifications, comments). Stricter than the catalogue
// readers about texts and booleans, laxer about numbers. Pure functions; reading never
// fails and what they return is the caller's own copy.
//
// There is no boolean reader here: account records read a flag as the value when it is a
// JSON boolean, else false.
#pragma once

#include "data/models/json_date.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx::account_json {

// A text of at least one character unchanged; anything else (the empty text, a number,
// a boolean) none.
std::optional<QString> jStrOrNull(const QJsonValue& value);

// A text unchanged; a number as its text form; anything else, booleans included, the
// fallback.
QString jStr(const QJsonValue& value, const QString& fallback = QString());

// A map: a copy; anything else an empty map.
QJsonObject jMap(const QJsonValue& value);

// A map: a copy; anything else none.
std::optional<QJsonObject> jMapOrNull(const QJsonValue& value);

// A list: its elements that are maps, in order; anything else an empty list.
QList<QJsonObject> jList(const QJsonValue& value);

// An integer unchanged; a finite real cut toward zero; a text holding an integer, white
// space around it ignored (a text holding a real such as "3.5" is refused); anything
// else the fallback.
qint64 jInt(const QJsonValue& value, qint64 fallback = 0);

// A number as a real; a text holding a real, "NaN" and "Infinity" included; anything
// else 0.
double jDouble(const QJsonValue& value);

using kx::jDate;

}  // namespace kx::account_json

namespace kx {

// The short title reference that history, favourites and notifications carry.
struct MovieRef {
    QString id;
    QString alias;
    QString title;
    QString poster;  // image address

    // A value that is not an object gives a reference of empty texts.
    static MovieRef fromJson(const QJsonValue& value);
    // None when the value is not an object.
    static std::optional<MovieRef> tryFromJson(const QJsonValue& value);

    bool operator==(const MovieRef&) const = default;
};

}  // namespace kx
