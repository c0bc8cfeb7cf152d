// The VIP lines of the TV pages, case by case in the order they are tried.
#include "services/vip/tv_vip_texts.h"

#include <gtest/gtest.h>


namespace {

using namespace kx;

// Feeds tvVipLines hand-built statuses and compares headline, detail and highlight with the texts
// a TV should show. The table pins the precedence: a VIP who is also an admin gets the VIP lines,
// an admin with a past expiry gets the admin lines, and after that the presence of an expiry tells
// an ended VIP from one who never had it.
TEST(TvVipLines, EachStatusGetsItsLinesAndTheFirstMatchingCaseWins) {
    // Noon UTC reads as the same day in any zone the tests run in.
    const QDateTime expiry(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    const auto status = [](bool vip, bool admin, std::optional<QDateTime> expires, qint64 days) {
        VipStatus s;
        s.isVip = vip;
        s.isSuperadmin = admin;
        s.expiresAt = expires;
        s.daysLeft = days;
        return s;
    };
    struct Case {
        const char* what;
        VipStatus status;
        TvVipLines lines;
    };
    // The same expiry with zero days left reads as the last day while isVip is set and as expired
    // once it is not, so the flag decides and not the date.
    const Case cases[] = {
        {"last day", status(true, false, expiry, 0), {"VIP hết hạn hôm nay", "Hết hạn 05/03/2026", true}},
        {"days left", status(true, false, expiry, 5), {"VIP còn 5 ngày", "Hết hạn 05/03/2026", true}},
        {"vip without expiry", status(true, false, std::nullopt, 30), {"VIP còn 30 ngày", "", true}},
        {"vip and admin", status(true, true, expiry, 5), {"VIP còn 5 ngày", "Hết hạn 05/03/2026", true}},
        {"admin", status(false, true, std::nullopt, 0),
         {"Tài khoản quản trị", "Xem được mọi phim, không cần VIP", true}},
        {"admin with a past expiry", status(false, true, expiry, 0),
         {"Tài khoản quản trị", "Xem được mọi phim, không cần VIP", true}},
        {"never vip", status(false, false, std::nullopt, 0), {"Chưa có VIP", "Lên VIP để xem phim bản 4K gốc", false}},
        {"expired", status(false, false, expiry, 0), {"VIP đã hết hạn", "Hết hạn 05/03/2026", false}},
    };
    for (const Case& c : cases) {
        const TvVipLines lines = tvVipLines(c.status);
        // EXPECT rather than ASSERT lets the remaining rows run, and the row's name tells which
        // one differed.
        EXPECT_EQ(lines.headline, c.lines.headline) << c.what;
        EXPECT_EQ(lines.detail, c.lines.detail) << c.what;
        EXPECT_EQ(lines.highlight, c.lines.highlight) << c.what;
    }
}

}  // namespace
