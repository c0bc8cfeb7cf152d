/*
 * Flattens a week into the maps QML reads, and holds the error texts and navigation that go with
 * them. Day rows contain the show rows of their day, and dated and undated titles go through one
 * row builder, so both have the same keys. The wording and the badge come from the text functions;
 * here they are combined into visible and spoken labels. Nothing is kept between calls, so a
 * changed week needs its rows built again.
 */
#include "features/schedule/schedule_week_rows.h"

#include "core/network/api_exception.h"
#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_texts.h"
#include "features/schedule/schedule_week.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QVariantMap>

namespace kx {

namespace {

// A badge speaks for the show on its day and takes precedence over the title's general status.
// Without either, the status texts stay empty and statusGood is false.
QVariantMap scheduleShowRow(const ScheduleShow& show, std::optional<ShowBadge> badge) {
    const std::optional<MovieStatus> status = show.movie.status();
    QString rowStatus;
    QString cardStatus;
    bool good = false;
    if (badge) {
        rowStatus = showBadgeLabel(*badge);
        cardStatus = showBadgeLowerLabel(*badge);
        good = showBadgeIsGood(*badge);
    } else if (status) {
        rowStatus = cardStatus = movieStatusLabel(*status);
        good = *status != MovieStatus::upcoming;
    }
    const QString airTime = show.airTime.value_or(QString());
    QStringList rowSpoken{show.movie.title};
    QStringList cardSpoken{show.movie.title};
    if (!airTime.isEmpty()) {
        rowSpoken << QStringLiteral("chiếu lúc ") + airTime;
        cardSpoken << QStringLiteral("chiếu lúc ") + airTime;
    }
    // The row's spoken label names a badge only, while the card's also names the general status.
    // With a 20:00 airing and no badge, the row says the title and "chiếu lúc 20:00", and the card
    // adds the status label.
    if (badge)
        rowSpoken << rowStatus;
    if (!cardStatus.isEmpty())
        cardSpoken << cardStatus;
    // An unset follow state becomes an invalid QVariant, which QML sees as undefined, so a view
    // can tell it from false. The time is muted by a badge alone: a good general status says
    // nothing about this airing.
    return {
        {QStringLiteral("id"), show.movie.id},
        {QStringLiteral("alias"), show.movie.alias},
        {QStringLiteral("title"), show.movie.title},
        {QStringLiteral("image"), show.movie.poster},
        {QStringLiteral("airTime"), airTime},
        {QStringLiteral("meta"), metaLine(show)},
        {QStringLiteral("rowStatus"), rowStatus},
        {QStringLiteral("cardStatus"), cardStatus},
        {QStringLiteral("statusGood"), good},
        {QStringLiteral("timeMuted"), badge && showBadgeIsGood(*badge)},
        {QStringLiteral("following"), show.following ? QVariant(*show.following) : QVariant()},
        {QStringLiteral("rowLabel"), rowSpoken.join(QStringLiteral(", "))},
        {QStringLiteral("cardLabel"), cardSpoken.join(QStringLiteral(", "))},
    };
}

}  // namespace

QVariantList scheduleShowRows(const ScheduleWeek& week, int dayIndex) {
    QVariantList rows;
    // An index outside the week, including the -1 of a week without today, gives no rows.
    if (dayIndex < 0 || dayIndex >= week.days.size())
        return rows;
    for (const ScheduleShow& show : week.days.at(dayIndex).shows)
        rows.append(scheduleShowRow(show, showBadge(week, dayIndex, show)));
    return rows;
}

QVariantList scheduleDayRows(const ScheduleWeek& week) {
    QVariantList days;
    for (int i = 0; i < week.days.size(); ++i) {
        const ScheduleDay& day = week.days.at(i);
        const QString date = formatDayMonth(day.date);
        // The narrow tab has room for one of the two, while the column subtitle shows both. For
        // Wednesday 5 March the tab label is "T4, 05/03", or "T4, Hôm nay" when it is today, and
        // the subtitle is then "Hôm nay 05/03".
        const QString second = day.isToday ? QStringLiteral("Hôm nay") : date;
        days.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("shortName"), shortDayName(i)},
            {QStringLiteral("longName"), longDayName(i)},
            {QStringLiteral("dateText"), date},
            {QStringLiteral("isToday"), day.isToday},
            {QStringLiteral("tabSecond"), second},
            {QStringLiteral("tabLabel"), shortDayName(i) + QStringLiteral(", ") + second},
            {QStringLiteral("columnSubtitle"), day.isToday ? QStringLiteral("Hôm nay ") + date : date},
            {QStringLiteral("shows"), scheduleShowRows(week, i)},
        });
    }
    return days;
}

QVariantList scheduleUndatedRows(const ScheduleWeek& week) {
    QVariantList rows;
    for (const MovieCard& card : week.unscheduled) {
        // The default show has a blank episode title, so its meta line falls back to the card's
        // own. With no badge passed, the status comes from the title.
        ScheduleShow show;
        show.movie = card;
        rows.append(scheduleShowRow(show, std::nullopt));
    }
    return rows;
}

int scheduleTodayIndex(const ScheduleWeek& week) {
    for (int i = 0; i < week.days.size(); ++i) {
        // The flag is set when the week is read, so a week kept past midnight still reports the
        // day it was read with.
        if (week.days.at(i).isToday)
            return i;
    }
    return -1;
}

ScheduleErrorPanel scheduleErrorPanel(const std::exception_ptr& error) {
    ScheduleErrorPanel panel{QStringLiteral("Không tải được lịch chiếu"), {}, false};
    // Rethrowing needs a non-null pointer, so a missing error returns the general panel here.
    if (!error)
        return panel;
    try {
        // An exception_ptr can only be inspected by throwing it again. An ApiException supplies
        // the message, and also the network title if it is a network failure; other types are
        // swallowed and leave the general title with an empty message.
        std::rethrow_exception(error);
    } catch (const ApiException& api) {
        panel.message = api.message();
        if (api.isNetwork()) {
            panel.network = true;
            panel.title = QStringLiteral("Không có mạng");
        }
    } catch (...) {
    }
    return panel;
}

void scheduleGoBack(Router* router) {
    if (!router)
        return;
    // With no page beneath, a pop would have nowhere to return to, so the home route is opened
    // instead.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

void scheduleOpenTitle(Router* router, const QString& alias) {
    // The router may be null, as when a caller's QPointer has been cleared, and a title without an
    // alias has no route to build; both do nothing.
    if (router && !alias.isEmpty())
        router->push(Routes::movie(alias));
}

}  // namespace kx
