// The night window: a daily span of local clock time outside which nothing downloads.
// Also the value kept under "night" in the download settings.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

class QJsonValue;

namespace kx {

struct DownloadWindow {
    int start = 0;  // minute of the local day at which the window opens
    int end = 0;    // minute of the local day at which it closes (exclusive)

    // Both minutes in 0..1439 and different; a start after the end wraps past midnight.
    bool isValid() const;

    // A window from {"start", "end"} holding numbers (a real is cut toward zero); none for
    // anything else and for a window that is not valid.
    static std::optional<DownloadWindow> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // Whether the local clock time of `time` lies inside; an invalid window holds every time.
    bool contains(const QDateTime& time) const;
    // The next local time, strictly after `time`, at which the window opens, closes, or
    // changes state from what it is at `time`.
    QDateTime nextStart(const QDateTime& time) const;
    QDateTime nextEnd(const QDateTime& time) const;
    QDateTime nextBoundary(const QDateTime& time) const;

    // "23:00–6:00" (an en dash between the two ends).
    QString label() const;
    // "DownloadWindow(23:00–6:00)".
    QString toString() const;
    // The hour without a leading zero and two-digit minutes: 360 gives "6:00".
    static QString formatMinute(int minuteOfDay);

    friend bool operator==(const DownloadWindow&, const DownloadWindow&) = default;

private:
    // The local time at `minuteOfDay` on the day of `time`, or on the next day when that
    // is not after `time`.
    static QDateTime nextAt(const QDateTime& time, int minuteOfDay);
};

}  // namespace kx
