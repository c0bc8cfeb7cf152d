/*
 * Decides whether a moment falls inside a daily span of local clock time and when that answer next
 * changes. Both ends are minutes of the day, and each given time is converted to local time before
 * it is compared. JSON input is checked on reading, but the fields can be set directly, so
 * contains() checks validity again.
 */
#include "core/offline/download_window.h"

#include <QJsonValue>
#include <QTime>

#include <cmath>

namespace kx {

namespace {

constexpr int downloadWindowMinutesPerDay = 24 * 60;

bool downloadWindowIsMinuteOfDay(int minute) {
    return minute >= 0 && minute < downloadWindowMinutesPerDay;
}

// A JSON number as a whole minute, cut toward zero; none for anything else or a number
// far outside a day (so the conversion cannot overflow).
std::optional<int> downloadWindowMinuteOf(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    // The negated form also turns away NaN, for which a plain "too large" test would be false.
    if (!(std::abs(number) < 1e9))
        return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace

bool DownloadWindow::isValid() const {
    return downloadWindowIsMinuteOfDay(start) && downloadWindowIsMinuteOfDay(end) && start != end;
}

std::optional<DownloadWindow> DownloadWindow::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<int> opens = downloadWindowMinuteOf(object.value(QLatin1String("start")));
    const std::optional<int> closes = downloadWindowMinuteOf(object.value(QLatin1String("end")));
    if (!opens || !closes)
        return std::nullopt;
    const DownloadWindow window{*opens, *closes};
    if (!window.isValid())
        return std::nullopt;
    return window;
}

QJsonObject DownloadWindow::toJson() const {
    return QJsonObject{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}};
}

bool DownloadWindow::contains(const QDateTime& time) const {
    if (!isValid())
        return true;
    const QTime clock = time.toLocalTime().time();
    const int minute = clock.hour() * 60 + clock.minute();
    if (start < end)
        return start <= minute && minute < end;
    // The span wraps past midnight, so one side is enough. For 23:00 to 6:00 (1380 and 360), 23:30
    // is 1410 and passes the first test, 2:00 is 120 and passes the second, and 6:00 fails both.
    return minute >= start || minute < end;
}

QDateTime DownloadWindow::nextAt(const QDateTime& time, int minuteOfDay) {
    const QDateTime local = time.toLocalTime();
    const QTime clock(minuteOfDay / 60, minuteOfDay % 60);
    const QDateTime sameDay(local.date(), clock, Qt::LocalTime);
    // Strictly later: asked at exactly 23:00 for minute 1380, the answer is 23:00 tomorrow, so a
    // caller stepping from boundary to boundary moves on.
    if (sameDay > time)
        return sameDay;
    // Adding a calendar day, not 24 hours, keeps the clock time when daylight saving shifts
    // overnight.
    return QDateTime(local.date().addDays(1), clock, Qt::LocalTime);
}

QDateTime DownloadWindow::nextStart(const QDateTime& time) const {
    return nextAt(time, start);
}

QDateTime DownloadWindow::nextEnd(const QDateTime& time) const {
    return nextAt(time, end);
}

QDateTime DownloadWindow::nextBoundary(const QDateTime& time) const {
    return contains(time) ? nextEnd(time) : nextStart(time);
}

QString DownloadWindow::formatMinute(int minuteOfDay) {
    return QStringLiteral("%1:%2").arg(minuteOfDay / 60).arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

QString DownloadWindow::label() const {
    return formatMinute(start) + QChar(0x2013) + formatMinute(end);
}

QString DownloadWindow::toString() const {
    return QStringLiteral("DownloadWindow(") + label() + QLatin1Char(')');
}

}  // namespace kx
