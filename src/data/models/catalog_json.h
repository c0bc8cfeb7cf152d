// Lenient readers of the catalogue records (titles, pages, ranking, schedule, stories).
// The service's JSON is loosely typed; every reader turns a missing or ill-typed value
// into its default, so reading a record never fails. Pure functions; what they return is
// the caller's own copy.
#pragma once

#include "data/models/json_date.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx::catalog_json {

// A map: a copy; anything else an empty map.
QJsonObject jMap(const QJsonValue& value);

// A list: its elements that are maps, in order; anything else an empty list.
QList<QJsonObject> jMapList(const QJsonValue& value);

// A text unchanged; a number or a boolean as its text form ("3", "2.5", "true");
// anything else (none, a list, a map) the fallback.
QString jStr(const QJsonValue& value, const QString& fallback = QString());

// A list: its elements that are non-empty texts, in order; anything else an empty list.
QStringList jStrList(const QJsonValue& value);

// An integer unchanged; a finite real cut toward zero; a text holding an integer or a
// finite real, white space around it ignored, the same way ("12", " 7 ", "3.9", "1e3"
// give 12, 7, 3 and 1000); anything else none.
std::optional<qint64> jIntOrNull(const QJsonValue& value);

// jIntOrNull, or the fallback.
qint64 jInt(const QJsonValue& value, qint64 fallback = 0);

// A finite number as a real; a text holding a finite real; anything else 0.
double jDouble(const QJsonValue& value);

// A boolean unchanged; a number true unless zero; a text true only when its lower-case
// form is exactly "true" or "1" (no trimming); anything else false.
bool jBool(const QJsonValue& value);

using kx::jDate;

}  // namespace kx::catalog_json
