// Numbers as the service's JSON carries them: the text form of a number, truncation of
// reals to 64-bit integers, and numbers written as text. Shared by both reader families.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx::json {

// A JSON number as the decoder holds it: a 64-bit integer or a real.
struct JsonNumber {
    bool isInteger = false;
    qint64 integer = 0;  // set when isInteger
    double real = 0;     // the value as a real, always set
};

// None unless the value is a number. The decoder keeps integers that fit in 64 bits
// exactly; a real whose value is whole and in range comes back as an integer.
std::optional<JsonNumber> numberOf(const QJsonValue& value);

// Decimal digits with a leading "-" when negative.
QString integerText(qint64 value);

// The shortest decimal form that reads back to the same value, always with a decimal
// point ("2.0", "2.5"); from 1e21 up and below 1e-6 with an exponent ("1e+21",
// "1.5e-7"); "NaN", "Infinity" and "-Infinity" for the non-finite values.
QString realText(double value);

// The text form of a JSON number.
QString numberText(const JsonNumber& number);

// Cuts toward zero; a finite real beyond the 64-bit range gives the nearest bound.
// Only for finite values.
qint64 truncateToInt64(double value);

// A JSON number cut toward zero; none for a non-finite number and for anything that is
// not a number (texts holding numbers included).
std::optional<qint64> truncatedNumber(const QJsonValue& value);

// Surrounding white space ignored; an optional sign and decimal digits. None when the
// text is anything else or its value does not fit in 64 bits.
std::optional<qint64> parseIntegerText(const QString& text);

// Surrounding white space ignored; a JSON or C number literal ("3.9", "-0.5", "1e3",
// ".5", "5."), or "NaN" / "Infinity" with an optional sign. A literal too large for a
// real gives an infinity, one too small gives zero.
std::optional<double> parseRealText(const QString& text);

}  // namespace kx::json
