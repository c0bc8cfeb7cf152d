/*
 * Turns instants into Vietnam calendar days, fetches and narrows the schedule, and keeps the
 * record of reminders already shown. The week provider builds the request, and its coroutine
 * parses the answer with the injected clock, so the date functions and the parser can run on a
 * fixed time. The favourites provider supplies a set of ids of the kind onlyMovies filters by. The
 * reminder functions are pure: the caller reads the stored text, decodes it, filters with it and
 * writes the encoded list back.
 */
#include "features/schedule/schedule_logic.h"

#include "core/network/api_client.h"
#include "core/session/signed_in_user_id.h"
#include "data/db/kv_json.h"
#include "data/models/schedule.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/service_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace kx {

namespace {

constexpr qint64 vietnamOffsetSeconds = 25200;
constexpr qsizetype seenScheduleKeysKept = 300;

}  // namespace

QDateTime vietnamTime(const QDateTime& time) {
    // The result is still labelled UTC though its fields read as Vietnam time, so converting it
    // again would shift it twice. 18:30 UTC on Sunday 2 March 2025 becomes 01:30 on Monday 3
    // March, which gives todayIndex 0.
    return time.toUTC().addSecs(vietnamOffsetSeconds);
}

int todayIndex(const QDateTime& time) {
    return vietnamTime(time).date().dayOfWeek() - 1;
}

QList<QDateTime> weekDates(const QDateTime& time) {
    // Going back by today's index lands on Monday: Wednesday 5 March has index 2, so the week
    // starts on 3 March.
    const QDate monday = vietnamTime(time).date().addDays(-todayIndex(time));
    QList<QDateTime> dates;
    for (int i = 0; i < 7; ++i)
        dates.append(QDateTime(monday.addDays(i), QTime(0, 0), Qt::UTC));
    return dates;
}

QString formatDayMonth(const QDateTime& date) {
    const QDate day = date.date();
    return QStringLiteral("%1/%2").arg(day.day(), 2, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0'));
}

ScheduleWeek onlyMovies(const ScheduleWeek& week, const QSet<QString>& movieIds) {
    ScheduleWeek filtered = week;
    for (ScheduleDay& day : filtered.days)
        day.shows.removeIf([&](const ScheduleShow& show) { return !movieIds.contains(show.movie.id); });
    filtered.unscheduled.removeIf([&](const MovieCard& card) { return !movieIds.contains(card.id); });
    return filtered;
}

QList<ScheduleReminder> freshReminders(const ScheduleMine& mine, const QStringList& seenKeys) {
    // Keys accepted in the loop join this set too, which is what drops a second reminder with the
    // same key. A reminder with an empty key is skipped, since it could not be remembered as seen.
    QSet<QString> taken(seenKeys.begin(), seenKeys.end());
    QList<ScheduleReminder> fresh;
    for (const ScheduleReminder& reminder : mine.items) {
        if (reminder.remindKey.isEmpty() || taken.contains(reminder.remindKey))
            continue;
        // One airing further off keeps its key free for a nearer one.
        if (!reminder.airsToday && !reminder.airsTomorrow)
            continue;
        taken.insert(reminder.remindKey);
        fresh.append(reminder);
    }
    return fresh;
}

QStringList decodeSeenKeys(const std::optional<QString>& stored) {
    QStringList keys;
    for (const QJsonValue& value : storedJsonArray(stored)) {
        if (value.isString())
            keys.append(value.toString());
    }
    return keys;
}

QString encodeSeenKeys(const QStringList& keys) {
    // New keys are appended at the end, so the oldest are cut from the front: of 305 keys the
    // first 5 go.
    const QStringList kept = keys.size() > seenScheduleKeysKept ? keys.mid(keys.size() - seenScheduleKeysKept) : keys;
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(kept)).toJson(QJsonDocument::Compact));
}

const Provider<ScheduleClock> scheduleClockProvider("scheduleClockProvider", [](Ref&) -> ScheduleClock {
    return [] { return QDateTime::currentDateTimeUtc(); };
});

namespace {

// The parameters are taken by value so that they live in the coroutine while it waits. The clock
// is read after the answer arrives, so a request that crosses midnight is placed by the later day.
QCoro::Task<ScheduleWeek> loadScheduleWeek(QCoro::Task<QJsonObject> call, int offset, ScheduleClock clock) {
    const QJsonObject answer = co_await std::move(call);
    co_return ScheduleWeek::fromJson(answer, offset, clock());
}

}  // namespace

const ProviderFamily<FutureProvider<ScheduleWeek>, int> scheduleWeekProvider =
    futureProviderFamily<ScheduleWeek, int>("scheduleWeekProvider", [](Ref& ref, const int& offset) {
        // The value is not used; watching it is what makes a change of user refetch the week.
        ref.watch(signedInUserIdProvider);
        const std::shared_ptr<ApiClient> api = ref.watch(apiClientProvider);
        const ScheduleClock clock = ref.watch(scheduleClockProvider);
        QueryItems query;
        if (offset != 0)
            query.append({QStringLiteral("week"), QString::number(offset)});
        QCoro::Task<QJsonObject> call = api->get(withQuery(QStringLiteral("/schedule"), query), withOptionalToken());
        return loadScheduleWeek(std::move(call), offset, clock);
    });

namespace {

QCoro::Task<QSet<QString>> favoriteIdsOf(std::shared_ptr<FavoriteRepository> repository) {
    const QList<FavoriteItem> favorites = co_await repository->list();
    QSet<QString> ids;
    for (const FavoriteItem& item : favorites)
        ids.insert(item.movie.id);
    co_return ids;
}

}  // namespace

const FutureProvider<QSet<QString>> scheduleFavoriteIdsProvider(
    "scheduleFavoriteIdsProvider",
    [](Ref& ref) -> QCoro::Task<QSet<QString>> {
        // Signed out, the repository is not even watched and the empty set is ready at once.
        if (!ref.watch(signedInUserIdProvider))
            return readyTask(QSet<QString>());
        return favoriteIdsOf(ref.watch(favoriteRepositoryProvider));
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
