// Short Vietnamese display texts of numbers and times: sizes, clock times, durations,
// grouped numbers, amounts in dong, view counts and relative times. Thousands are grouped
// with "." and decimals written with ",". Pure functions; they never fail.
#pragma once

#include <QDateTime>
#include <QString>

namespace kx {

// "0 B" below 1; "1023 B"; "2 KB" (rounded); "1,5 MB" (one decimal); "1,25 GB" (two).
QString formatBytes(qint64 bytes);

// Media clock: "01:05", or "1:02:05" once there are hours. Not-a-number, infinities and
// values not above 0 give "00:00"; fractions of a second are dropped.
QString formatClock(double seconds);

// "45 giây", "2 phút", "1 giờ", "1 giờ 1 phút"; seconds rounded, leftover seconds dropped
// once a minute is reached.
QString formatDurationText(double seconds);

// "1.234.567", "-1.234".
QString formatThousands(qint64 value);

// "1.203 chương": a story's chapter count, grouped as other counts are.
QString formatChapterCount(qint64 count);

// "10.000 đ".
QString formatVnd(qint64 amount);

// "999", "1,5 N", "2,3 Tr", "1 Tỷ": one decimal, cut rather than rounded; "0" below 0.
QString formatViews(qint64 views);

// "Vừa xong", "5 phút trước", "2 giờ trước", "3 ngày trước", "1 tháng trước",
// "1 năm trước", counted from `now` (a later time is "Vừa xong").
QString formatRelative(const QDateTime& time, const QDateTime& now);
QString formatRelative(const QDateTime& time);

// The local date as "05/03/2024": day and month in two digits, the year unpadded.
QString formatDateVi(const QDateTime& time);

}  // namespace kx
