// The texts derived from a scheduled title (meta line, reminder text, day names) and the
// badge a show carries on its day.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct MovieCard;
struct ScheduleReminder;
struct ScheduleShow;
struct ScheduleWeek;

enum class ShowBadge { up4k, up, upcoming, missed };

// "Đã lên 4K", "Đã lên", "Sắp chiếu", "Chưa lên".
QString showBadgeLabel(ShowBadge badge);
// "đã lên 4K", "đã lên", "sắp chiếu", "chưa lên".
QString showBadgeLowerLabel(ShowBadge badge);
// Out, in 4K or not.
bool showBadgeIsGood(ShowBadge badge);

// The badge of a show on the week's day `dayIndex`; none for a week read from the older
// form, whose shows carry no flags.
std::optional<ShowBadge> showBadge(const ScheduleWeek& week, int dayIndex, const ScheduleShow& show);

// "Tập 7 / 12 · Hàn Quốc"; the parts present, empty when neither.
QString movieMetaLine(const MovieCard& card);
// The episode title and country, else the card's meta line when the episode title is blank.
QString metaLine(const ScheduleShow& show);
// "Hôm nay có lịch chiếu: …", "Ngày mai có lịch chiếu: …", or empty.
QString reminderText(const ScheduleReminder& reminder);
// "Thứ 2" … "Thứ 7", "Chủ nhật" (0 is Monday).
QString longDayName(int dayIndex);
// "T2" … "T7", "CN".
QString shortDayName(int dayIndex);

}  // namespace kx
