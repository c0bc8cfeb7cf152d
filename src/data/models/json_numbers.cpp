/*
 * Converts between JSON numbers, 64-bit integers, reals and their texts. numberOf sorts a JSON
 * number into integer or real, and truncatedNumber and numberText then use the exact integer when
 * there is one. The two text parsers check the whole text by hand before a library routine
 * converts it. The only shared state is a C locale handle, made on first use and kept.
 */
#include "data/models/json_numbers.h"

#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace kx::json {

namespace {

// QChar::isDigit would also accept digits of other scripts, which the Latin-1 conversion in the
// parsers cannot carry.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// strtod that ignores the process locale (mpv needs LC_NUMERIC "C", but we do not rely on it).
double parseCLocaleDouble(const QByteArray& latin1) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(latin1.constData(), nullptr, cLocale);
}

}  // namespace

std::optional<JsonNumber> numberOf(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // QJsonValue reports both kinds as Double; its variant tells them apart.
    const QVariant variant = value.toVariant();
    // Both forms are kept because a real cannot hold every 64-bit integer: 9007199254740993
    // becomes 9007199254740992 as a real.
    if (variant.typeId() == QMetaType::LongLong)
        return JsonNumber{true, variant.toLongLong(), value.toDouble()};
    return JsonNumber{false, 0, value.toDouble()};
}

QString integerText(qint64 value) {
    return QString::number(value);
}

QString realText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // signbit, unlike a test for below zero, also sees negative zero, which gives "-0.0". The
    // digits below come from the absolute value.
    QString out = std::signbit(value) ? QStringLiteral("-") : QString();
    if (value == 0)
        return out + QStringLiteral("0.0");

    // Shortest round-trip digits, then placed by hand: d[.ddd]e<exp>.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t ePos = scientific.find('e');
    QString digits;
    // Without its point the mantissa is a plain run of digits: 0.0025 is written 2.5e-03 and
    // leaves "25" with exponent -3.
    for (char c : scientific.substr(0, ePos)) {
        if (c != '.')
            digits += QLatin1Char(c);
    }
    std::string_view exponentText = scientific.substr(ePos + 1);
    // from_chars does not accept a leading "+", and the exponent would stay 0.
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    const int k = int(digits.size());
    const int n = exponent + 1;  // position of the decimal point within the digits
    // Whole values are filled up with zeros: 1500 has digits "15", k = 2 and n = 4, so it becomes
    // "1500.0".
    if (k <= n && n <= 21) {
        out += digits + QString(n - k, u'0') + QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 has "125" and n = 2.
        out += digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        // Zeros go between the point and the digits: 0.0025 has "25" and n = -2, giving "0.0025".
        out += QStringLiteral("0.") + QString(-n, u'0') + digits;
    } else {
        // One digit stands before the point, and the exponent is n - 1: 1.5e-7 has n = -6, and
        // 1e21 has n = 22.
        out += digits.left(1);
        if (k > 1)
            out += u'.' + digits.mid(1);
        out += (n - 1 >= 0 ? QStringLiteral("e+") : QStringLiteral("e-")) + QString::number(std::abs(n - 1));
    }
    return out;
}

QString numberText(const JsonNumber& number) {
    return number.isInteger ? integerText(number.integer) : realText(number.real);
}

// NaN fails both comparisons and would reach the cast, where the result is undefined, so a caller
// must rule it out first, as truncatedNumber does.
qint64 truncateToInt64(double value) {
    // 2^63 is exactly representable; everything at or beyond it is out of range.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

std::optional<qint64> truncatedNumber(const QJsonValue& value) {
    const auto number = numberOf(value);
    if (!number)
        return std::nullopt;
    // Returned directly, since the way through the real could round a large integer.
    if (number->isInteger)
        return number->integer;
    if (!std::isfinite(number->real))
        return std::nullopt;
    return truncateToInt64(number->real);
}

std::optional<qint64> parseIntegerText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Stops the empty text and a lone sign, which also makes t[0] valid below.
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (!isAsciiDigit(t[j]))
            return std::nullopt;
    }
    // from_chars takes "-" but not "+", so only the plus is removed.
    const QByteArray latin1 = (t[0] == u'+' ? t.mid(1) : t).toLatin1();
    qint64 value = 0;
    const auto result = std::from_chars(latin1.constData(), latin1.constData() + latin1.size(), value);
    // The digits are already checked, so this catches overflow: 9223372036854775808 gives none.
    if (result.ec != std::errc() || result.ptr != latin1.constData() + latin1.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseRealText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    const QStringView rest = QStringView(t).mid(i);
    if (rest == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (rest == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    // digits [. digits] | . digits, then an optional exponent: checked here so that strtod
    // never sees its other spellings (hex, "inf", "nan(...)").
    qsizetype intDigits = 0;
    while (i < t.size() && isAsciiDigit(t[i])) {
        ++i;
        ++intDigits;
    }
    qsizetype fracDigits = 0;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isAsciiDigit(t[i])) {
            ++i;
            ++fracDigits;
        }
    }
    // "5." and ".5" pass, "." and "e5" do not.
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < t.size() && isAsciiDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits: "1e" and "1e+" give none.
        if (expDigits == 0)
            return std::nullopt;
    }
    // Characters left over, as in "12px" or "0x10", make the whole text invalid.
    if (i != t.size())
        return std::nullopt;
    return parseCLocaleDouble(t.toLatin1());
}

}  // namespace kx::json
