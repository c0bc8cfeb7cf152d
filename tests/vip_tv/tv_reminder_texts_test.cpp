// The reminder's title (the days it counts) and the TV body, in Vietnam's time zone.
#include "features/vip/reminder/reminder_texts.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::VipReminderStage;

// Checks the reminder's wording for each stage, first the day count in the title and then the TV
// body with its expiry time.
TEST(ReminderTexts, TitleCountsTheDaysLeftWithinAWeekElseTheStagesOwn) {
    // A count from 1 to 7 is shown as it is, so d3 with 2 days left says 2. With 0, -1, 8 or 9 the
    // stage's own number is used: 3, 1 or 7. The expired title ignores the count.
    const struct {
        VipReminderStage stage;
        qint64 daysLeft;
        const char* title;
    } cases[] = {
        {VipReminderStage::d3, 2, "VIP còn 2 ngày"},   {VipReminderStage::d3, 0, "VIP còn 3 ngày"},
        {VipReminderStage::d3, 9, "VIP còn 3 ngày"},   {VipReminderStage::d7, 7, "VIP còn 7 ngày"},
        {VipReminderStage::d7, 8, "VIP còn 7 ngày"},   {VipReminderStage::d1, -1, "VIP còn 1 ngày"},
        {VipReminderStage::d1, 1, "VIP còn 1 ngày"},   {VipReminderStage::expired, 4, "VIP đã hết hạn"},
        {VipReminderStage::expired, 0, "VIP đã hết hạn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kx::reminderTitle(c.stage, c.daysLeft), QString::fromUtf8(c.title))
            << kx::vipReminderStageName(c.stage).toStdString() << " " << c.daysLeft;
    }
    EXPECT_EQ(kx::reminderDaysShown(VipReminderStage::expired, 5), 0);
}

TEST(ReminderTexts, TvBodyGivesTheLocalExpiryThenWhatRenewingDoes) {
    // The body prints local time, so the zone is fixed first: 01:05 UTC plus seven hours is 08:05,
    // whatever the machine's own zone.
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    const QDateTime expiry = QDateTime(QDate(2026, 4, 3), QTime(1, 5), Qt::UTC);  // 08:05 in Vietnam
    const QString ahead = "Gia hạn bây giờ không mất ngày nào: thời gian mới được cộng nối sau ngày hết hạn.";
    const QString after = "Gia hạn để xem tiếp; các tập đã tải trên TV sẽ mở lại được.";
    EXPECT_EQ(kx::tvReminderBody(VipReminderStage::d3, expiry), "Hết hạn lúc 08:05, 03/04/2026. " + ahead);
    EXPECT_EQ(kx::tvReminderBody(VipReminderStage::expired, expiry), "Hết hạn lúc 08:05, 03/04/2026. " + after);
    // Without an expiry the first sentence is left out and the advice stands alone.
    EXPECT_EQ(kx::tvReminderBody(VipReminderStage::d1, std::nullopt), ahead);
    EXPECT_EQ(kx::tvReminderBody(VipReminderStage::expired, std::nullopt), after);
}

}  // namespace
