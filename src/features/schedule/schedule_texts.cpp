/*
 * Builds the Vietnamese wording for shows, reminders and weekdays, and decides which badge a show
 * carries. The badge is chosen first from the week and the show's flags, and the label functions
 * then only translate it. The functions hold no state, and missing pieces shorten a text instead
 * of leaving a dangling separator.
 */
#include "features/schedule/schedule_texts.h"

#include "data/episode_display.h"
#include "data/models/schedule.h"
#include "features/schedule/schedule_week.h"

namespace kx {

QString showBadgeLabel(ShowBadge badge) {
    switch (badge) {
    case ShowBadge::up4k: return QStringLiteral("Đã lên 4K");
    case ShowBadge::up: return QStringLiteral("Đã lên");
    case ShowBadge::upcoming: return QStringLiteral("Sắp chiếu");
    case ShowBadge::missed: return QStringLiteral("Chưa lên");
    }
    return {};
}

QString showBadgeLowerLabel(ShowBadge badge) {
    switch (badge) {
    case ShowBadge::up4k: return QStringLiteral("đã lên 4K");
    case ShowBadge::up: return QStringLiteral("đã lên");
    case ShowBadge::upcoming: return QStringLiteral("sắp chiếu");
    case ShowBadge::missed: return QStringLiteral("chưa lên");
    }
    return {};
}

bool showBadgeIsGood(ShowBadge badge) {
    return badge == ShowBadge::up4k || badge == ShowBadge::up;
}

std::optional<ShowBadge> showBadge(const ScheduleWeek& week, int dayIndex, const ScheduleShow& show) {
    if (!week.detailed)
        return std::nullopt;
    // The order decides: 4K wins even when the aired flag is not set, and a show that is out is
    // not called missed on a past day.
    if (show.has4k)
        return ShowBadge::up4k;
    if (show.aired)
        return ShowBadge::up;
    // Both dates are midnight UTC of a Vietnam day, so this compares whole days. With today on 5
    // March, a show of 4 March that is not out is missed, while one of 5 March is still upcoming.
    // An index outside the week also ends as upcoming.
    if (dayIndex >= 0 && dayIndex < week.days.size() && week.days.at(dayIndex).date < week.today)
        return ShowBadge::missed;
    return ShowBadge::upcoming;
}

QString movieMetaLine(const MovieCard& card) {
    QStringList parts;
    if (const std::optional<QString> episode = episodeDisplayText(card))
        parts << QStringLiteral("Tập ") + *episode;
    const QString country = card.country.trimmed();
    if (!country.isEmpty())
        parts << country;
    return parts.join(QStringLiteral(" · "));
}

QString metaLine(const ScheduleShow& show) {
    const QString episode = show.episodeTitle.trimmed();
    if (episode.isEmpty())
        return movieMetaLine(show.movie);
    const QString country = show.movie.country.trimmed();
    return country.isEmpty() ? episode : episode + QStringLiteral(" · ") + country;
}

QString reminderText(const ScheduleReminder& reminder) {
    // Today wins when both flags are set.
    if (reminder.airsToday)
        return QStringLiteral("Hôm nay có lịch chiếu: ") + reminder.card.title;
    if (reminder.airsTomorrow)
        return QStringLiteral("Ngày mai có lịch chiếu: ") + reminder.card.title;
    return {};
}

QString longDayName(int dayIndex) {
    // Vietnamese counts weekdays from Monday as 2, so index 0 gives "Thứ 2" and index 5 gives "Thứ
    // 7"; Sunday has a name without a number.
    return dayIndex == 6 ? QStringLiteral("Chủ nhật") : QStringLiteral("Thứ ") + QString::number(dayIndex + 2);
}

QString shortDayName(int dayIndex) {
    return dayIndex == 6 ? QStringLiteral("CN") : u'T' + QString::number(dayIndex + 2);
}

}  // namespace kx
