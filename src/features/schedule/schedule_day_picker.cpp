/*
 * Keeps today's index and the picked index apart and derives the shown day from both, so a week
 * without a today still has a day to show.
 */
#include "features/schedule/schedule_day_picker.h"

namespace kx {

void ScheduleDayPicker::setWeekToday(int index) {
    if (index == m_weekToday)
        return;
    m_weekToday = index;
    emit changed();
}

void ScheduleDayPicker::select(int index) {
    // -1 is accepted and drops the pick, which hands the choice back to today or Monday.
    if (index < -1 || index > 6 || index == m_picked)
        return;
    m_picked = index;
    emit changed();
}

void ScheduleDayPicker::jumpToToday() {
    if (m_weekToday >= 0)
        select(m_weekToday);
}

int ScheduleDayPicker::selectedIndex() const {
    if (m_picked >= 0)
        return m_picked;
    return m_weekToday >= 0 ? m_weekToday : 0;
}

}  // namespace kx
