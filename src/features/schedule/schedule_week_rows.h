// The schedule as the views read it: a week's days and shows as value maps, the titles
// without a known day, the error panel's texts, and the two navigations both screens share.
#pragma once

#include <QString>
#include <QVariantList>

#include <exception>

namespace kx {

class Router;
struct ScheduleWeek;

// Maps of "index", "shortName", "longName", "dateText", "isToday", "tabSecond" ("Hôm nay"
// or the date), "tabLabel", "columnSubtitle" and "shows" (maps of scheduleShowRows).
QVariantList scheduleDayRows(const ScheduleWeek& week);
// One map per show of a day: "id", "alias", "title", "image", "airTime" (empty for none),
// "meta", "rowStatus" (badge label, else status label), "cardStatus" (badge lower-case
// form, else status label), "statusGood", "timeMuted" (the episode is out), "following"
// (true, false or undefined), "rowLabel" and "cardLabel" (the spoken labels of row and card).
QVariantList scheduleShowRows(const ScheduleWeek& week, int dayIndex);
// The titles without a known day as shows: no time, flags, episode title, follow state
// or badge.
QVariantList scheduleUndatedRows(const ScheduleWeek& week);
// The first day flagged today, -1 for none.
int scheduleTodayIndex(const ScheduleWeek& week);

struct ScheduleErrorPanel {
    QString title;  // "Không có mạng" for a network failure
    QString message;  // the service's message; empty for other failures
    bool network = false;
};
ScheduleErrorPanel scheduleErrorPanel(const std::exception_ptr& error);

// Pops when there is a page to pop, else home.
void scheduleGoBack(Router* router);
void scheduleOpenTitle(Router* router, const QString& alias);

}  // namespace kx
