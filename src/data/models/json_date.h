// The one date rule of the service's JSON (also the token store's): an ISO-8601 text
// becomes a time, anything else none.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

// Accepted: a calendar date alone ("2025-06-01"), or a date and a time joined by "T" or a
// space: hours with optional minutes and seconds joined by ":", an optional fraction after
// "." or ",", and an optional zone ("Z" or a signed offset of hours with optional minutes).
// The compact forms without "-" and ":" are accepted too. A time without a zone is local
// time; one with a zone becomes a UTC time. Out-of-range fields (month 13, hour 24) give
// none. QDateTime keeps milliseconds: further digits of the fraction are dropped.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// A JSON text through parseIsoDateTime; any other value (numbers included) gives none.
std::optional<QDateTime> jDate(const QJsonValue& value);

}  // namespace kx
