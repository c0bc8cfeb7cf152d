/*
 * Turns ISO-8601 text into a time in stages: an ASCII test, one pattern that splits the text into
 * groups, then range checks on date, time and offset. A failure at one of these stages gives none.
 * The pattern is built on first use and shared by later calls.
 */
#include "data/models/json_date.h"

#include <QRegularExpression>

namespace kx {

namespace {

// The optional groups nest: seconds need minutes, and a zone needs at least hours, so
// "2025-06-01Z" does not match.
const QRegularExpression& isoPattern() {
    // 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 fraction,
    // 8 zone, 9 offset sign, 10 offset hours, 11 offset minutes.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(([zZ]|([+-])(\d\d)(?::?(\d\d))?)?)?$)"));
    return pattern;
}

int fieldOf(const QRegularExpressionMatch& match, int group) {
    return match.capturedView(group).toInt();
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    // \d in QRegularExpression matches any Unicode digit: keep to ASCII.
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    const QRegularExpressionMatch match = isoPattern().match(text);
    if (!match.hasMatch())
        return std::nullopt;

    // The pattern checks only digit counts; QDate rejects days such as 02-30.
    const QDate date(fieldOf(match, 1), fieldOf(match, 2), fieldOf(match, 3));
    if (!date.isValid())
        return std::nullopt;

    const int hour = match.hasCaptured(4) ? fieldOf(match, 4) : 0;
    const int minute = match.hasCaptured(5) ? fieldOf(match, 5) : 0;
    const int second = match.hasCaptured(6) ? fieldOf(match, 6) : 0;
    int millisecond = 0;
    if (match.hasCaptured(7)) {
        // Padding comes before the cut so that short fractions scale rightly: "5" becomes "500",
        // and "1239" becomes "123".
        const QString fraction = (match.captured(7) + QStringLiteral("00")).left(3);
        millisecond = fraction.toInt();
    }
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        return std::nullopt;

    if (!match.hasCaptured(8)) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    int offsetSeconds = 0;
    // Group 9 is captured only for a signed offset; with "Z" the offset stays 0.
    if (match.hasCaptured(9)) {
        const int offsetHours = fieldOf(match, 10);
        const int offsetMinutes = match.hasCaptured(11) ? fieldOf(match, 11) : 0;
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    // The offset is subtracted to reach UTC: 01:00+07:00 becomes 18:00 of the day before.
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!utc.isValid())
        return std::nullopt;
    return utc;
}

std::optional<QDateTime> jDate(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return parseIsoDateTime(value.toString());
}

}  // namespace kx
