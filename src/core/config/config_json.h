// JSON text as the configuration reads it.
#pragma once

#include <QByteArray>
#include <QJsonValue>

#include <optional>

namespace kx {

// Parses UTF-8 text holding exactly one JSON value of any kind (Qt's parser takes only an
// object or an array at the top). None when the text is not JSON.
//
// Qt folds a number written as 2.0 or 1e3 into the integer 2 or 1000, but the
// configuration tells integers from other numbers as they were written. It reads numbers
// only as integers, so each such whole-valued number with a fraction or an exponent is
// parsed as the stand-in 0.5: still a number, no longer an integer.
std::optional<QJsonValue> parseConfigJson(const QByteArray& utf8);

// True for a number that was written as an integer and fits in 64 bits.
bool isJsonInteger(const QJsonValue& value);

}  // namespace kx
