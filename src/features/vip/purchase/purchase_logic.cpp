/*
 * Works out the texts and choices of the VIP screens from plain data, without keeping state. For
 * the plan list, buildPlanViews() sorts the plans and finds the one-month amount first, then
 * vipPlanView() builds each row against it, with perMonthPrice() supplying the monthly figure. For
 * the QR payload, parseVietQr() runs the same tag reader twice, first over the whole text and then
 * over one nested object. The remaining functions each map one input, such as a membership, an
 * error or a duration, to its text.
 */
#include "features/vip/purchase/purchase_logic.h"

#include "core/network/api_exception.h"
#include "data/format.h"
#include "platform/router/uri_encoding.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Empty for zero or less, which callers take as "no saving to show".
QString savingText(qint64 saving) {
    return saving > 0 ? QStringLiteral("Tiết kiệm ") + formatVnd(saving) : QString();
}

VipPlanView vipPlanView(const VipPlan& plan, std::optional<qint64> oneMonthAmount) {
    const PerMonthPrice perMonth = perMonthPrice(plan.amount, plan.months);
    VipPlanView view;
    view.months = plan.months;
    view.title = QString::number(plan.months) + QStringLiteral(" tháng");
    view.priceText = formatVnd(plan.amount);
    view.perMonthText = (perMonth.exact ? QString() : QStringLiteral("≈")) + formatVnd(perMonth.price) +
                        QStringLiteral("/tháng");
    qint64 saving = 0;
    // The saving is what the same months would cost one by one, less the plan's price: with 90,000
    // for one month and 499,000 for six, 540,000 - 499,000 = 41,000. It stays 0 when the longer
    // plan costs more or no one-month price is known.
    if (oneMonthAmount && *oneMonthAmount > 0 && plan.months > 1)
        saving = std::max<qint64>(plan.months * *oneMonthAmount - plan.amount, 0);
    const QString saved = savingText(saving);
    view.sublabel = plan.months == 1 ? QStringLiteral("Gia hạn tay") : saved;
    QStringList hint;
    if (!saved.isEmpty())
        hint.append(saved);
    // A rounded price is left out of the hint and appears only in perMonthText, where "≈" marks
    // it.
    if (perMonth.exact)
        hint.append(view.perMonthText);
    view.hint = hint.join(QStringLiteral(" · "));
    if (plan.newExpiresAt)
        view.newExpiryText = QStringLiteral("Hạn mới ") + formatDateVi(*plan.newExpiresAt);
    view.linhthach = plan.linhthach;
    return view;
}

// One level of EMV tag-length-value objects: two-character tag, two decimal digits of
// length, the value. Reading stops at a bad length or a value running past the end.
QMap<QString, QString> vietQrTlv(const QString& text) {
    // Keyed by tag, so when a tag occurs twice on one level the later value replaces the earlier
    // one.
    QMap<QString, QString> objects;
    qsizetype at = 0;
    // Four characters are the smallest object, a tag and a length with an empty value. For
    // "000201" the tag is "00", the length 2 and the value "01", and reading goes on at position
    // 6.
    while (text.size() - at >= 4) {
        const QString tag = text.mid(at, 2);
        const QChar high = text.at(at + 2);
        const QChar low = text.at(at + 3);
        // Compared with the plain digits because QChar::isDigit() also accepts digits of other
        // scripts, for which the subtraction below would give a wrong length.
        if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
            break;
        const qsizetype length = (high.unicode() - u'0') * 10 + (low.unicode() - u'0');
        // The objects read so far are kept; only the cut-off one is dropped.
        if (at + 4 + length > text.size())
            break;
        objects.insert(tag, text.mid(at + 4, length));
        at += 4 + length;
    }
    return objects;
}

}  // namespace

PerMonthPrice perMonthPrice(qint64 amount, qint64 months) {
    if (months <= 0)
        return {true, amount};
    // 540,000 over 6 months gives exactly 90,000. 499,000 over 6 leaves a remainder and goes on to
    // the rounding.
    if (amount % months == 0 && (amount / months) % 100 == 0)
        return {true, amount / months};
    // Counts in hundreds so that round() lands on a multiple of 100: 499,000 / 6 / 100 is about
    // 831.67, which becomes 832 and then 83,200.
    const double hundreds = double(amount) / double(months) / 100.0;
    return {false, qint64(std::round(hundreds)) * 100};
}

QList<VipPlanView> buildPlanViews(const QList<VipPlan>& plans) {
    QList<VipPlan> sorted = plans;
    // The stable sort keeps plans of equal length in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VipPlan& a, const VipPlan& b) { return a.months < b.months; });
    // Found in a pass of its own, because every row's saving needs it. If several one-month plans
    // exist, the last one counts.
    std::optional<qint64> oneMonthAmount;
    for (const VipPlan& plan : sorted) {
        if (plan.months == 1)
            oneMonthAmount = plan.amount;
    }
    QList<VipPlanView> views;
    views.reserve(sorted.size());
    for (const VipPlan& plan : sorted)
        views.append(vipPlanView(plan, oneMonthAmount));
    return views;
}

std::optional<qint64> initialPlanMonths(const QList<VipPlan>& plans) {
    if (plans.isEmpty())
        return std::nullopt;
    for (const VipPlan& plan : plans) {
        if (plan.selected)
            return plan.months;
    }
    for (const VipPlan& plan : plans) {
        if (plan.months == 1)
            return 1;
    }
    // The first in the order given, which need not be the first row of the sorted list from
    // buildPlanViews().
    return plans.first().months;
}

// The order of the checks matters: an administrator with a running, dated VIP gets the days left,
// not the administrator text.
VipStatusText vipStatusText(const VipSnapshot& snapshot) {
    const VipStatus& status = snapshot.status;
    if (status.isVip && status.expiresAt) {
        // Less than one day left reads as "today" rather than as 0 days.
        const QString headline = status.daysLeft < 1
                                     ? QStringLiteral("VIP hết hạn hôm nay")
                                     : QStringLiteral("VIP còn %1 ngày").arg(status.daysLeft);
        return {headline,
                QStringLiteral("Hạn hiện tại ") + formatDateVi(*status.expiresAt) +
                    QStringLiteral(". Gói mới cộng nối vào hạn này."),
                true};
    }
    if (status.isSuperadmin)
        return {QStringLiteral("Tài khoản quản trị"), QStringLiteral("Xem được mọi phim, không cần mua VIP."), true};
    if (!status.expiresAt)
        return {QStringLiteral("Bạn chưa có VIP"), QStringLiteral("Chọn gói bên dưới để xem phim bản 4K gốc."), false};
    // The membership is no longer active but its end date is still known, so the date can be
    // named.
    return {QStringLiteral("VIP đã hết hạn"),
            QStringLiteral("Hết hạn ngày ") + formatDateVi(*status.expiresAt) +
                QStringLiteral(". Gia hạn để xem tiếp phim 4K."),
            false};
}

// The code is encoded so that a character such as "&" in it cannot start another parameter. The
// "from=movie" part has to match what vipOpenedFromMovie() looks for.
QString paymentPath(const QString& orderCode, bool fromMovie) {
    return QStringLiteral("/thanh-toan?order=") + encodeQueryComponent(orderCode) +
           (fromMovie ? QStringLiteral("&from=movie") : QString());
}

bool vipOpenedFromMovie(const QMap<QString, QString>& query) {
    const auto from = query.constFind(QStringLiteral("from"));
    return from != query.constEnd() && *from == QLatin1String("movie");
}

QString paymentCreateErrorMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to get at the type behind the pointer. Rethrowing a null pointer
        // is undefined, so null skips to the general text at the end.
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        if (failure.isNetwork())
            return QStringLiteral("Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
        const QString& code = failure.code();
        if (code == QLatin1String("RATE_LIMITED")) {
            QString message = QStringLiteral("Bạn tạo quá nhiều mã thanh toán");
            // Rounds up to whole minutes, so the user is not told to come back too early: 60
            // seconds give 1, 61 give 2. A missing or zero wait leaves the bracket out.
            if (const std::optional<qint64> seconds = failure.retryAfterSec(); seconds && *seconds > 0)
                message += QStringLiteral(" (thử lại sau %1 phút)").arg((*seconds + 59) / 60);
            return message + QLatin1Char('.');
        }
        if (code == QLatin1String("PAYMENT_PROVIDER_ERROR"))
            return QStringLiteral("Cổng thanh toán PayOS đang lỗi. Thử lại sau ít phút.");
        if (code == QLatin1String("NOT_CONFIGURED"))
            return QStringLiteral("Thanh toán trong app chưa mở.");
        // Other codes show the message that the exception carries.
        return failure.message();
    } catch (...) {
    }
    return QStringLiteral("Không tạo được mã thanh toán. Thử lại sau.");
}

QString formatCountdown(std::chrono::milliseconds remaining) {
    if (remaining.count() < 0)
        return QStringLiteral("00:00");
    // Cutting off fractions makes 299,999 ms read "04:59". 3,725 seconds split into 1, 2 and 5,
    // giving "1:02:05" with the hours unpadded.
    const qint64 total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 seconds = total % 60;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return minutesAndSeconds;
    return QString::number(hours) + QLatin1Char(':') + minutesAndSeconds;
}

std::optional<VietQrInfo> parseVietQr(const std::optional<QString>& payload) {
    if (!payload || payload->size() < 8 || !payload->startsWith(QLatin1String("00")))
        return std::nullopt;
    const QMap<QString, QString> objects = vietQrTlv(*payload);
    // Starting with "00" is not enough: in "00990000" the length 99 runs past the end, so nothing
    // is read and the text is rejected.
    if (objects.isEmpty() || !objects.contains(QStringLiteral("00")))
        return std::nullopt;
    VietQrInfo info;
    const auto additional = objects.constFind(QStringLiteral("62"));
    if (additional != objects.constEnd()) {
        // The purpose is nested: object 62 holds objects of the same form, and 08 among them is
        // the purpose. In "62080804ABCD" the outer value is "0804ABCD" and the inner one "ABCD".
        const QString purpose = vietQrTlv(*additional).value(QStringLiteral("08")).trimmed();
        if (!purpose.isEmpty())
            info.purpose = purpose;
    }
    // A readable payload without a purpose still returns a value, with `purpose` unset; an empty
    // optional means that the text was rejected.
    return info;
}

}  // namespace kx
