// The donation pages' rules: amount reading and checks with the default and odd fund
// limits, error texts, goal choice, progress lines and the TV amount options.
#include "core/network/api_exception.h"
#include "services/donate/donate_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kx::DonateGoal;
using kx::DonateProgress;

// The done flag is always the opposite of open, and the name is built from the key: "full" becomes
// "Quỹ full", which the title and chip tests expect.
DonateGoal goal(const char* key, bool open) {
    DonateGoal g;
    g.key = QString::fromLatin1(key);
    g.name = QStringLiteral("Quỹ ") + g.key;
    g.open = open;
    g.done = !open;
    return g;
}

TEST(DonateAmounts, DefaultRules) {
    // A default-built fund already carries usable limits: 10,000 to 50,000,000 in steps of 1,000,
    // with 2 stones per 1,000. Each refused amount below breaks just one of them: 15,500 the step,
    // 9,000 the minimum, 50,001,000 the maximum.
    const DonateProgress fund;
    // An empty field reads as 0, for which the hint names the minimum.
    EXPECT_EQ(kx::donateAmountHint(fund, kx::donateAmountOf("")), "Tối thiểu 10.000 đ");
    EXPECT_FALSE(kx::donateAmountAllowed(fund, 15500));
    EXPECT_EQ(kx::donateRangeMessage(fund), "Nhập số tiền từ 10.000 đ đến 50.000.000 đ, là bội của 1.000 đ.");
    EXPECT_TRUE(kx::donateAmountAllowed(fund, 15000));
    EXPECT_EQ(kx::donateAmountHint(fund, 15000), "Nhận 30 linh thạch");
    EXPECT_FALSE(kx::donateAmountAllowed(fund, 9000));
    EXPECT_TRUE(kx::donateAmountAllowed(fund, 50000000));
    EXPECT_FALSE(kx::donateAmountAllowed(fund, 50001000));
}

// Separators, spaces and the currency sign are skipped, so " 12 000 đ" reads 12,000. Thirty digits
// don't fit a qint64 and give 0, not a wrapped or capped number. The Arabic-Indic digits are
// digits to Unicode but not here, so a plain QChar::isDigit test would not do.
TEST(DonateAmounts, OnlyAsciiDigitsCountAndTooLongReadsZero) {
    const struct {
        const char* text;
        qint64 amount;
    } cases[] = {
        {"12.000", 12000}, {"12000", 12000}, {" 12 000 đ", 12000}, {"", 0}, {"abc", 0},
        {"123456789012345678901234567890", 0}, {"٣٤", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::donateAmountOf(QString::fromUtf8(c.text)), c.amount) << c.text;
}

// A step of 0 or below from the service counts as 1: nothing divides by it.
TEST(DonateAmounts, AStepBelowOneCountsAsOne) {
    for (qint64 step : {qint64(0), qint64(-5)}) {
        DonateProgress fund;
        fund.step = step;
        EXPECT_TRUE(kx::donateAmountAllowed(fund, 15500)) << step;
        // With the step taken as 1, the reward is 15,500 / 1 * 2 = 31,000: the stones are counted
        // per step, not per fixed 1,000.
        EXPECT_EQ(kx::donateAmountHint(fund, 15500), "Nhận 31.000 linh thạch") << step;
        // The TV list doesn't follow the same reading: a step of 1 would divide all its presets,
        // yet here it falls back to the minimum.
        EXPECT_EQ(kx::tvDonateAmountOptions(fund), QList<qint64>({10000})) << "minAmount alone on TV";
    }
}

TEST(DonateTexts, ErrorsByKind) {
    // Every code carries the same service message, so a result equal to it shows that the code has
    // no text of its own.
    const auto api = [](const char* code) {
        return std::make_exception_ptr(kx::ApiException(QString::fromLatin1(code), QStringLiteral("Lời của máy chủ")));
    };
    EXPECT_EQ(kx::donateErrorMessage(std::make_exception_ptr(std::runtime_error("x"))),
              "Không tạo được mã donate. Thử lại sau.");
    EXPECT_EQ(kx::donateErrorMessage(std::make_exception_ptr(kx::ApiException::network())),
              "Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
    EXPECT_EQ(kx::donateErrorMessage(api("DONATE_CLOSED")), "Quỹ đã đủ mục tiêu hoặc đang tạm đóng. Đa tạ hạo hữu.");
    EXPECT_EQ(kx::donateErrorMessage(api("DONATE_GOAL_CLOSED")),
              "Quỹ này đã đủ mục tiêu. Đa tạ hạo hữu, hãy chọn quỹ còn lại.");
    EXPECT_EQ(kx::donateErrorMessage(api("PAYMENT_PROVIDER_ERROR")),
              "Cổng thanh toán PayOS đang lỗi. Thử lại sau ít phút.");
    EXPECT_EQ(kx::donateErrorMessage(api("INVALID_AMOUNT")), "Lời của máy chủ");
    // This answer decides whether the page reloads the fund after a failed order. A payment
    // provider's error says nothing about the goals and needs no reload.
    EXPECT_TRUE(kx::donateClosesFund(api("DONATE_CLOSED")));
    EXPECT_TRUE(kx::donateClosesFund(api("DONATE_GOAL_CLOSED")));
    EXPECT_FALSE(kx::donateClosesFund(api("PAYMENT_PROVIDER_ERROR")));
}

TEST(DonateTexts, ProgressLinesAndThanks) {
    DonateProgress fund;
    fund.raisedVnd = 20000000;
    fund.goalVnd = 50000000;
    fund.goalUsd = 2000;
    fund.donors = 8;
    fund.percent = 40;
    EXPECT_EQ(kx::donateAmountText(fund), "20.000.000 đ / 50.000.000 đ (40%)");
    // A whole percentage prints without decimals, as 40 did above; a broken one keeps its decimal.
    fund.percent = 42.5;
    EXPECT_TRUE(kx::donateAmountText(fund).endsWith("(42.5%)"));
    EXPECT_EQ(kx::donateTotalLine(fund, true), "Tổng 20.000.000 đ / 50.000.000 đ (2000 USD) · 8 lượt đóng góp");
    EXPECT_EQ(kx::donateTotalLine(fund, false), "Tổng 20.000.000 đ / 50.000.000 đ · 8 lượt đóng góp");
    // Turns a percentage into a bar's 0 to 1 and clamps both ends: 140 gives 1, -3 gives 0. NaN
    // needs its own care, because it compares false with everything and can slip through a plain
    // range check.
    EXPECT_DOUBLE_EQ(kx::donateFraction(140), 1.0);
    EXPECT_DOUBLE_EQ(kx::donateFraction(-3), 0.0);
    EXPECT_DOUBLE_EQ(kx::donateFraction(std::numeric_limits<double>::quiet_NaN()), 0.0);

    DonateGoal full = goal("full", false);
    full.raisedVnd = 12000000;
    full.goalVnd = 12000000;
    EXPECT_EQ(kx::donateGoalTitle(full), "Quỹ full · Đủ");
    EXPECT_EQ(kx::donateGoalAmounts(full), "12.000.000 đ / 12.000.000 đ");
    EXPECT_EQ(kx::donateGoalChipLabel(full), "Quỹ full (đã đủ)");
    EXPECT_EQ(kx::donateGoalChipLabel(goal("a", true)), "Quỹ a");

    EXPECT_EQ(kx::donateThanksText(30), "Đã cộng 30 linh thạch vào túi của hạo hữu.");
    EXPECT_EQ(kx::donateThanksText(0), "Đã ghi nhận đóng góp.");
}

// Two steps in a fixed order: a choice that isn't among the open goals is dropped, then a single
// open goal is taken if nothing is chosen. With "a" open, "b" full and "b" chosen, the first step
// empties the choice and the second gives "a". With two goals open the choice stays empty.
TEST(DonateGoals, SelectionFollowsTheOpenGoals) {
    const auto fundOf = [](QList<DonateGoal> goals) {
        DonateProgress fund;
        fund.goals = std::move(goals);
        return fund;
    };
    const std::optional<QString> none;
    const struct {
        const char* name;
        DonateProgress fund;
        std::optional<QString> selected;
        std::optional<QString> expected;
    } cases[] = {
        {"one open is taken", fundOf({goal("a", true), goal("b", false)}), none, QStringLiteral("a")},
        {"two open wait for a choice", fundOf({goal("a", true), goal("b", true)}), none, none},
        {"a choice is kept", fundOf({goal("a", true), goal("b", true)}), QStringLiteral("b"), QStringLiteral("b")},
        {"a goal that filled is dropped", fundOf({goal("a", true), goal("b", true), goal("c", false)}),
         QStringLiteral("c"), none},
        {"dropped, then the single open one", fundOf({goal("a", true), goal("b", false)}), QStringLiteral("b"),
         QStringLiteral("a")},
        {"an unknown key is dropped", fundOf({goal("a", true), goal("b", true)}), QStringLiteral("x"), none},
        {"no goals", fundOf({}), none, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::donateGoalSelection(c.fund, c.selected), c.expected) << c.name;
}

// The presets 20,000 to 500,000 are kept where they fit the minimum, maximum and step; if none is
// left, the minimum is offered alone. A step of 30,000 divides none of them, so only 10,000
// remains, though it is no multiple of the step either. The choice starts at 50,000 when offered,
// otherwise at the first option: 100,000 for a minimum of 100,000.
TEST(TvDonateAmounts, OptionsAndTheChosenOne) {
    const auto fundWith = [](qint64 minAmount, qint64 maxAmount, qint64 step) {
        DonateProgress fund;
        fund.minAmount = minAmount;
        fund.maxAmount = maxAmount;
        fund.step = step;
        return fund;
    };
    const struct {
        const char* name;
        DonateProgress fund;
        QList<qint64> options;
        qint64 chosen;
    } cases[] = {
        {"defaults", DonateProgress{}, {20000, 50000, 100000, 200000, 500000}, 50000},
        {"minimum 100000", fundWith(100000, 50000000, 1000), {100000, 200000, 500000}, 100000},
        {"minimum 600000", fundWith(600000, 50000000, 1000), {600000}, 600000},
        {"maximum 60000", fundWith(10000, 60000, 1000), {20000, 50000}, 50000},
        {"step 30000", fundWith(10000, 50000000, 30000), {10000}, 10000},
        {"step 0", fundWith(10000, 50000000, 0), {10000}, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<qint64> options = kx::tvDonateAmountOptions(c.fund);
        EXPECT_EQ(options, c.options);
        EXPECT_EQ(kx::tvDonateChosenAmount(options, std::nullopt), c.chosen);
    }
    const QList<qint64> defaults = kx::tvDonateAmountOptions(DonateProgress{});
    // An earlier choice wins over the 50,000 default as long as it is still among the options.
    EXPECT_EQ(kx::tvDonateChosenAmount(defaults, 200000), 200000);
    EXPECT_EQ(kx::tvDonateChosenAmount(defaults, 30000), 50000) << "a value no longer offered falls back";
}

}  // namespace
