/*
 * Turns the donation fund's state, typed amounts and failures into the texts and choices of the
 * donation screens. Typed text becomes an amount through donateAmountOf, which donateAmountAllowed
 * then checks and donateStonesFor converts into the reward. Phone-style input and the TV's fixed
 * options share the same limits from DonateProgress. The functions keep no state, so a caller
 * passes the current progress each time.
 */
#include "services/donate/donate_rules.h"

#include "core/network/api_exception.h"
#include "data/format.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {
// The TV's starting choice whenever it is among the options offered.
constexpr qint64 donatePreferredAmount = 50000;
}  // namespace

// Rethrows the stored exception to sort it by type. Network trouble is checked before the
// service's codes; an unlisted code shows the service's own message. A null pointer or a foreign
// exception ends at the general text.
QString donateErrorMessage(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& api) {
        if (api.isNetwork())
            return QStringLiteral("Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
        if (api.code() == QLatin1String("DONATE_CLOSED"))
            return QStringLiteral("Quỹ đã đủ mục tiêu hoặc đang tạm đóng. Đa tạ hạo hữu.");
        if (api.code() == QLatin1String("DONATE_GOAL_CLOSED"))
            return QStringLiteral("Quỹ này đã đủ mục tiêu. Đa tạ hạo hữu, hãy chọn quỹ còn lại.");
        if (api.code() == QLatin1String("PAYMENT_PROVIDER_ERROR"))
            return QStringLiteral("Cổng thanh toán PayOS đang lỗi. Thử lại sau ít phút.");
        return api.message();
    } catch (...) {
    }
    return QStringLiteral("Không tạo được mã donate. Thử lại sau.");
}

// True only for the two codes that say a fund takes no more money; null and other exceptions give
// false.
bool donateClosesFund(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& api) {
        return api.code() == QLatin1String("DONATE_CLOSED") || api.code() == QLatin1String("DONATE_GOAL_CLOSED");
    } catch (...) {
    }
    return false;
}

QString donatePercentText(double percent) {
    // Infinity equals its own floor and would reach the integer cast below, which is undefined for
    // it.
    if (!std::isfinite(percent))
        return QStringLiteral("0");
    if (percent == std::floor(percent))
        return QString::number(qint64(percent));
    return QString::number(percent, 'f', 1);
}

QString donateAmountText(const DonateProgress& progress) {
    return formatVnd(progress.raisedVnd) + QStringLiteral(" / ") + formatVnd(progress.goalVnd) + QStringLiteral(" (") +
           donatePercentText(progress.percent) + QStringLiteral("%)");
}

// Turns 42.5 into 0.425 for a progress bar and holds an overfull fund at 1. The finite check is
// needed because clamp lets NaN through.
double donateFraction(double percent) {
    if (!std::isfinite(percent))
        return 0;
    return std::clamp(percent / 100, 0.0, 1.0);
}

QString donateGoalTitle(const DonateGoal& goal) {
    return goal.done ? goal.name + QStringLiteral(" · Đủ") : goal.name;
}

QString donateGoalAmounts(const DonateGoal& goal) {
    return formatThousands(goal.raisedVnd) + QStringLiteral(" đ / ") + formatThousands(goal.goalVnd) + QStringLiteral(" đ");
}

QString donateTotalLine(const DonateProgress& progress, bool withUsd) {
    QString line = QStringLiteral("Tổng ") + formatVnd(progress.raisedVnd) + QStringLiteral(" / ") + formatVnd(progress.goalVnd);
    if (withUsd)
        line += QStringLiteral(" (") + QString::number(progress.goalUsd) + QStringLiteral(" USD)");
    return line + QStringLiteral(" · ") + QString::number(progress.donors) + QStringLiteral(" lượt đóng góp");
}

QString donateGoalChipLabel(const DonateGoal& goal) {
    return goal.open ? goal.name : goal.name + QStringLiteral(" (đã đủ)");
}

std::optional<QString> donateGoalSelection(const DonateProgress& progress, const std::optional<QString>& selected) {
    // Pointers into progress.goals, valid only while the caller's progress lives; the key is
    // copied out on return.
    QList<const DonateGoal*> open;
    for (const DonateGoal& goal : progress.goals) {
        if (goal.open)
            open.append(&goal);
    }
    // A choice survives a refresh only while its goal is open. Otherwise a single open goal is
    // picked by itself, and with several or none the choice is left empty.
    if (selected) {
        const bool stillOpen = std::any_of(open.begin(), open.end(), [&](const DonateGoal* goal) { return goal->key == *selected; });
        if (stillOpen)
            return selected;
    }
    if (open.size() == 1)
        return open.first()->key;
    return std::nullopt;
}

// Finds closed goals as well as open ones; the first match wins.
std::optional<DonateGoal> donateGoalByKey(const DonateProgress& progress, const std::optional<QString>& key) {
    if (!key)
        return std::nullopt;
    for (const DonateGoal& goal : progress.goals) {
        if (goal.key == *key)
            return goal;
    }
    return std::nullopt;
}

// At least 1, so the division and remainders that use it never meet zero.
qint64 donateStep(const DonateProgress& progress) {
    return std::max<qint64>(1, progress.step);
}

// Keeps only the digits 0 to 9, so "50.000 đ" becomes "50000". A minus sign is dropped too, so the
// amount read from it is never negative.
QString donateDigitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

qint64 donateAmountOf(const QString& text) {
    bool ok = false;
    const qint64 amount = donateDigitsOf(text).toLongLong(&ok);
    // Empty text and a number too large for 64 bits both count as 0.
    return ok ? amount : 0;
}

qint64 donateStonesFor(const DonateProgress& progress, qint64 amount) {
    // The division comes first and drops an unfinished step: with a step of 1000 and a rate of 5,
    // 25500 gives 25 * 5 = 125.
    return amount / donateStep(progress) * progress.linhthachPer1000;
}

// Both limits are included. With limits 10000 and 100000 and a step of 1000, 25000 passes and
// 25500 does not.
bool donateAmountAllowed(const DonateProgress& progress, qint64 amount) {
    return amount >= progress.minAmount && amount <= progress.maxAmount && amount % donateStep(progress) == 0;
}

QString donateRangeMessage(const DonateProgress& progress) {
    return QStringLiteral("Nhập số tiền từ ") + formatVnd(progress.minAmount) + QStringLiteral(" đến ") +
           formatVnd(progress.maxAmount) + QStringLiteral(", là bội của ") + formatVnd(donateStep(progress)) +
           QStringLiteral(".");
}

QString donateAmountHint(const DonateProgress& progress, qint64 amount) {
    if (amount < 1)
        return QStringLiteral("Tối thiểu ") + formatVnd(progress.minAmount);
    return QStringLiteral("Nhận ") + formatThousands(donateStonesFor(progress, amount)) + QStringLiteral(" linh thạch");
}

QString donateEndedMessage() {
    return QStringLiteral("Mã donate đã hết hạn hoặc bị hủy. Tạo mã mới nếu hạo hữu vẫn muốn đóng góp.");
}

QString donateThanksText(qint64 stones) {
    if (stones < 1)
        return QStringLiteral("Đã ghi nhận đóng góp.");
    return QStringLiteral("Đã cộng ") + formatThousands(stones) + QStringLiteral(" linh thạch vào túi của hạo hữu.");
}

QList<qint64> donatePresets() {
    return {20000, 50000, 100000, 200000, 500000};
}

QList<qint64> tvDonateAmountOptions(const DonateProgress& progress) {
    QList<qint64> options;
    // The raw step is used here, so one of zero or less skips the presets and leads to the
    // fallback below.
    if (progress.step > 0) {
        for (qint64 value : donatePresets()) {
            if (value >= progress.minAmount && value <= progress.maxAmount && value % progress.step == 0)
                options.append(value);
        }
    }
    // The minimum stands in when no preset fits, so the list is never empty.
    if (options.isEmpty())
        options.append(progress.minAmount);
    return options;
}

// Keeps the viewer's choice while it is still offered, then tries the preferred amount, then the
// first option; 0 means there was nothing to choose from.
qint64 tvDonateChosenAmount(const QList<qint64>& options, std::optional<qint64> selected) {
    if (selected && options.contains(*selected))
        return *selected;
    if (options.contains(donatePreferredAmount))
        return donatePreferredAmount;
    return options.isEmpty() ? 0 : options.first();
}

}  // namespace kx
