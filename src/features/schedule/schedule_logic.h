// The schedule's Vietnam clock and week dates, the week of a given offset from the
// service, the favourites-only filter, and which schedule reminders are still to show.
#pragma once

#include "features/schedule/schedule_week.h"
#include "platform/provider/provider.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx {

struct ScheduleMine;
struct ScheduleReminder;

// Vietnam is UTC+7 all year: the wall clock is read from UTC moved 7 hours, never from
// the device's zone.
QDateTime vietnamTime(const QDateTime& time);
// Monday 0 to Sunday 6, in Vietnam.
int todayIndex(const QDateTime& time);
// Monday to Sunday of the Vietnam week holding `time`, each midnight UTC of its day.
QList<QDateTime> weekDates(const QDateTime& time);
// "05/03".
QString formatDayMonth(const QDateTime& date);

// The week keeping only the titles whose id is in `movieIds`.
ScheduleWeek onlyMovies(const ScheduleWeek& week, const QSet<QString>& movieIds);

// The reminders to show now: airing today or tomorrow, with a key not yet seen, one per key,
// in the service's order.
QList<ScheduleReminder> freshReminders(const ScheduleMine& mine, const QStringList& seenKeys);
// The stored seen keys; anything unreadable counts as none.
QStringList decodeSeenKeys(const std::optional<QString>& stored);
// The most recent 300 keys as a JSON array.
QString encodeSeenKeys(const QStringList& keys);

using ScheduleClock = std::function<QDateTime()>;
// The current time; tests put a fixed one.
extern const Provider<ScheduleClock> scheduleClockProvider;

// One week by offset from the current one; kept, refetched when invalidated or when the
// signed-in user changes.
extern const ProviderFamily<FutureProvider<ScheduleWeek>, int> scheduleWeekProvider;
// The signed-in user's favourite title ids; empty when signed out.
extern const FutureProvider<QSet<QString>> scheduleFavoriteIdsProvider;

}  // namespace kx
