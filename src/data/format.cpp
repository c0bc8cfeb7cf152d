#include "data/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kx {

namespace {

constexpr qint64 kib = 1024;
constexpr qint64 mib = kib * 1024;
constexpr qint64 gib = mib * 1024;

// Whole seconds of a finite, positive count; 0 for anything else. Beyond the 64-bit range
// the count stops at its largest value.
qint64 wholeSeconds(double rounded) {
    if (!std::isfinite(rounded) || rounded <= 0)
        return 0;
    if (rounded >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(rounded);
}

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Fixed notation with `digits` decimals, halves rounded away from zero on the exact value
// of the double (2.675 is 2.67499999... and gives "2.67").
QString fixedHalfAwayFromZero(double value, int digits) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    // A double's exact expansion has at most 1074 decimals; with 1100 nothing is rounded.
    std::array<char, 1600> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed, 1100);
    const std::string_view exact(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t point = exact.find('.');

    std::string kept(exact.substr(0, point));
    if (digits > 0)
        kept += exact.substr(point, static_cast<size_t>(digits) + 1);
    if (exact[point + 1 + static_cast<size_t>(digits)] >= '5') {
        // Round the magnitude up: carry through the kept digits.
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[size_t(i)] == '.')
                continue;
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    QString text = QString::fromLatin1(kept.data(), qsizetype(kept.size()));
    if (std::signbit(value))
        text.prepend(u'-');
    return text;
}

// Decimal comma, trailing zeros and a bare comma removed: 1.5 -> "1,5", 2.0 -> "2".
QString decimalText(int digits, double value) {
    QString text = fixedHalfAwayFromZero(value, digits);
    text.replace(u'.', u',');
    if (text.contains(u',')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u','))
            text.chop(1);
    }
    return text;
}

// A count of tenths as "12" or "12,3".
QString tenthsText(qint64 tenths) {
    QString text = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        text += u',' + QString::number(tenths % 10);
    return text;
}

}  // namespace

QString formatBytes(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 B");
    if (bytes >= gib)
        return decimalText(2, double(bytes) / double(gib)) + QStringLiteral(" GB");
    if (bytes >= mib)
        return decimalText(1, double(bytes) / double(mib)) + QStringLiteral(" MB");
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    // Halves away from zero, in whole numbers (below 1 MiB, so no overflow).
    return QString::number((bytes + kib / 2) / kib) + QStringLiteral(" KB");
}

QString formatClock(double seconds) {
    const qint64 s = wholeSeconds(std::isfinite(seconds) ? std::floor(seconds) : seconds);
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 r = s % 60;
    if (h < 1)
        return twoDigits(m) + u':' + twoDigits(r);
    return QString::number(h) + u':' + twoDigits(m) + u':' + twoDigits(r);
}

QString formatDurationText(double seconds) {
    // std::round rounds halves away from zero.
    const qint64 s = wholeSeconds(std::isfinite(seconds) ? std::round(seconds) : seconds);
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    if (h < 1 && m < 1)
        return QString::number(s) + QStringLiteral(" giây");
    if (h < 1)
        return QString::number(m) + QStringLiteral(" phút");
    if (m < 1)
        return QString::number(h) + QStringLiteral(" giờ");
    return QString::number(h) + QStringLiteral(" giờ ") + QString::number(m) + QStringLiteral(" phút");
}

QString formatChapterCount(qint64 count) {
    return formatThousands(count) + QStringLiteral(" chương");
}

QString formatThousands(qint64 value) {
    // The magnitude as unsigned, so that the smallest 64-bit value has one too.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString formatVnd(qint64 amount) {
    return formatThousands(amount) + QStringLiteral(" đ");
}

QString formatViews(qint64 views) {
    // One decimal, cut: whole tenths by integer division (views are not negative here).
    if (views < 1000)
        return views < 0 ? QStringLiteral("0") : QString::number(views);
    if (views < 1000000)
        return tenthsText(views / 100) + QStringLiteral(" N");
    if (views >= 1000000000)
        return tenthsText(views / 100000000) + QStringLiteral(" Tỷ");
    return tenthsText(views / 100000) + QStringLiteral(" Tr");
}

QString formatRelative(const QDateTime& time, const QDateTime& now) {
    // Whole units cut toward zero, so a time in the future is "Vừa xong".
    const qint64 elapsedMs = time.msecsTo(now);
    const qint64 seconds = elapsedMs / 1000;
    if (seconds < 60)
        return QStringLiteral("Vừa xong");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" phút trước");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral(" giờ trước");
    const qint64 days = hours / 24;
    if (days < 30)
        return QString::number(days) + QStringLiteral(" ngày trước");
    if (days > 364)
        return QString::number(days / 365) + QStringLiteral(" năm trước");
    return QString::number(days / 30) + QStringLiteral(" tháng trước");
}

QString formatRelative(const QDateTime& time) {
    return formatRelative(time, QDateTime::currentDateTimeUtc());
}

QString formatDateVi(const QDateTime& time) {
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

}  // namespace kx
