// The VIP reminder's title, days and expiry line for each stage, in Vietnam's time.
#include "features/vip/reminder/reminder_texts.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::VipReminderStage;

// Checks the reminder's wording as plain functions of a stage and a day count or expiry. The first
// test ties the number of days to the title built from the same input, and the second turns UTC
// expiries into local lines, with and without a time.
TEST(VipReminderTexts, DaysShownAndTitle) {
    // A count that does not fit the stage falls back to the stage's own number: d3 keeps 2, but 0
    // and 9 both give 3, and d7 turns 8 and -1 into 7. The expired stage gives 0 whatever the
    // count.
    const struct {
        VipReminderStage stage;
        qint64 daysLeft;
        int days;
        const char* title;
    } cases[] = {
        {VipReminderStage::d3, 2, 2, "VIP còn 2 ngày"},
        {VipReminderStage::d3, 0, 3, "VIP còn 3 ngày"},
        {VipReminderStage::d3, 9, 3, "VIP còn 3 ngày"},
        {VipReminderStage::d7, 7, 7, "VIP còn 7 ngày"},
        {VipReminderStage::d7, 8, 7, "VIP còn 7 ngày"},
        {VipReminderStage::d7, -1, 7, "VIP còn 7 ngày"},
        {VipReminderStage::d1, 1, 1, "VIP còn 1 ngày"},
        {VipReminderStage::d1, 0, 1, "VIP còn 1 ngày"},
        {VipReminderStage::expired, 5, 0, "VIP đã hết hạn"},
        {VipReminderStage::expired, 0, 0, "VIP đã hết hạn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.stage) << " with " << c.daysLeft << " days left");
        EXPECT_EQ(kx::reminderDaysShown(c.stage, c.daysLeft), c.days);
        EXPECT_EQ(kx::reminderTitle(c.stage, c.daysLeft), QString::fromUtf8(c.title));
    }
}

TEST(VipReminderTexts, ExpiryLineInLocalTime) {
    // Set before a line is built, so the expected hours do not depend on the machine's own zone.
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    // 01:05 UTC is 08:05 in Vietnam; 17:30 UTC is already the next day there.
    const QDateTime morning(QDate(2026, 4, 3), QTime(1, 5), Qt::UTC);
    const QDateTime evening(QDate(2026, 4, 2), QTime(17, 30), Qt::UTC);
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::d3, morning), "Hết hạn lúc 08:05, 03/04/2026");
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::d7, evening), "Hết hạn lúc 00:30, 03/04/2026");
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::expired, morning), "Đã hết hạn lúc 08:05, 03/04/2026");
    // Without a time: the expired reminder says it twice, the others say nothing more.
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::expired, std::nullopt), "VIP đã hết hạn");
    EXPECT_EQ(kx::reminderTitle(VipReminderStage::expired, 0), "VIP đã hết hạn");
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::d1, std::nullopt), "");
    // An invalid QDateTime counts as no time, just like nullopt.
    EXPECT_EQ(kx::reminderExpiryLine(VipReminderStage::d1, QDateTime()), "");
}

}  // namespace
