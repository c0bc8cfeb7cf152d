// Display texts of sizes, clock times, durations, numbers, amounts, views and relative times.
#include "data/format.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
// Has no positive counterpart in 64 bits, so code that simply negates a negative value would
// overflow on it.
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct IntegerCase {
    qint64 value;
    const char* text;
};

struct RealCase {
    double value;
    const char* text;
};

// The unit is picked before rounding, so 1048575 stays in KB and shows "1024 KB" instead of "1
// MB". KB has no decimals, MB at most one and GB at most two, with trailing zeros dropped. GB is
// the largest unit, and values below zero show as "0 B".
TEST(FormatBytes, UnitsAndRoundingEdges) {
    const IntegerCase cases[] = {
        {int64Min, "0 B"},
        {-5, "0 B"},
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},  // halves away from zero
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {1572864, "1,5 MB"},
        {1073741823, "1024 MB"},  // 1023.99... MB rounds up at one decimal
        {1073741824, "1 GB"},
        {1207959552, "1,13 GB"},  // exactly 1.125: the half goes up, not to even
        {1342177280, "1,25 GB"},
        {1610612736, "1,5 GB"},
        {2147483647, "2 GB"},
        {int64Max, "8589934592 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatBytes(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Fractions of a second are cut: 3725.5 becomes 3725 = 3600 + 2 * 60 + 5, so "1:02:05". Hours
// appear from 3600 on, without padding or an upper limit of 24. Infinity and NaN give "00:00",
// while a huge finite value is held at the 64-bit maximum, because converting an out-of-range
// double to an integer is undefined.
TEST(FormatClock, MinutesAndHours) {
    const RealCase cases[] = {
        {0, "00:00"},        {-3, "00:00"},       {nan, "00:00"},         {-inf, "00:00"},
        {0.99, "00:00"},     {59.9, "00:59"},     {61, "01:01"},          {3599, "59:59"},
        {3600, "1:00:00"},   {3725.5, "1:02:05"}, {36000, "10:00:00"},    {360000, "100:00:00"},
        {inf, "00:00"},
        {1e300, "2562047788015215:30:07"},  // stops at the largest whole second count
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatClock(c.value), QString::fromUtf8(c.text)) << c.value;
}

// Rounding happens once, to whole seconds, so 59.5 becomes 60 and reads "1 phút". After that the
// smaller remainder is cut: 125 gives "2 phút" and 3659 gives "1 giờ". Hours keep counting past a
// day.
TEST(FormatDurationText, WordsAndRounding) {
    const RealCase cases[] = {
        {0, "0 giây"},          {-10, "0 giây"},       {nan, "0 giây"},        {0.4, "0 giây"},
        {0.5, "1 giây"},        {59.4, "59 giây"},     {59.5, "1 phút"},       {125, "2 phút"},
        {3599, "59 phút"},      {3600, "1 giờ"},       {3659, "1 giờ"},        {3660, "1 giờ 1 phút"},
        {7199, "1 giờ 59 phút"}, {90000, "25 giờ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatDurationText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// The minus sign is not a digit for grouping: -999 gets no separator, and -1234 gets one.
TEST(FormatThousands, GroupsOfThreeAndAmounts) {
    const IntegerCase cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {-999, "-999"},
        {-1234, "-1.234"},
        {123456, "123.456"},
        {1234567, "1.234.567"},
        {int64Max, "9.223.372.036.854.775.807"},
        {int64Min, "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatThousands(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(kx::formatVnd(10000), QStringLiteral("10.000 đ"));
    EXPECT_EQ(kx::formatVnd(0), QStringLiteral("0 đ"));
}

// One decimal is kept by cutting, so 999999 is "999,9 N"; rounding would have produced 1000 N. A
// zero decimal is dropped, as in 1099, which cuts to 1,0 and shows "1 N".
TEST(FormatViews, ShortCountsCutNotRounded) {
    const IntegerCase cases[] = {
        {int64Min, "0"},
        {-5, "0"},
        {0, "0"},
        {999, "999"},
        {1000, "1 N"},
        {1099, "1 N"},
        {1500, "1,5 N"},
        {2300, "2,3 N"},
        {999999, "999,9 N"},
        {1000000, "1 Tr"},
        {1990000, "1,9 Tr"},
        {1999999, "1,9 Tr"},
        {2345678, "2,3 Tr"},
        {999999999, "999,9 Tr"},
        {1000000000, "1 Tỷ"},
        {1250000000, "1,2 Tỷ"},
        {int64Max, "9223372036,8 Tỷ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatViews(c.value), QString::fromUtf8(c.text)) << c.value;
}

// A month counts as 30 days and a year as 365, whatever the calendar says. Hence 364 days are 364
// / 30 = 12 whole months, and the year starts one day later. Times in the future read as just now.
TEST(FormatRelative, WholeUnitsAcrossBoundaries) {
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {-3 * day, "Vừa xong"},
        {0, "Vừa xong"},
        {30, "Vừa xong"},
        {59, "Vừa xong"},
        {60, "1 phút trước"},
        {hour - 1, "59 phút trước"},
        {hour, "1 giờ trước"},
        {2 * hour, "2 giờ trước"},
        {day - 1, "23 giờ trước"},
        {day, "1 ngày trước"},
        {29 * day, "29 ngày trước"},
        {30 * day - 1, "29 ngày trước"},
        {30 * day, "1 tháng trước"},
        {59 * day, "1 tháng trước"},
        {60 * day, "2 tháng trước"},
        {364 * day, "12 tháng trước"},
        {365 * day, "1 năm trước"},
        {729 * day, "1 năm trước"},
        {730 * day, "2 năm trước"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatRelative(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text)) << c.secondsAgo;

    // 59.999 s is still under a minute; a local time counts by its instant.
    EXPECT_EQ(kx::formatRelative(now.addMSecs(-59999), now), QStringLiteral("Vừa xong"));
    // The same instant in the machine's own zone must give the same text, so the result may not
    // depend on where the test runs.
    EXPECT_EQ(kx::formatRelative(now.addSecs(-2 * hour).toLocalTime(), now), QStringLiteral("2 giờ trước"));
    // Without a second argument the current time is used. Two minutes leave almost a full minute
    // of slack before the text would change, so a slow run does not matter.
    EXPECT_EQ(kx::formatRelative(QDateTime::currentDateTimeUtc().addSecs(-120)), QStringLiteral("2 phút trước"));
}

}  // namespace
