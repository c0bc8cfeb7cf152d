/*
 * Turns the state of a payment order and the time it has left into the texts, rows and flags shown
 * on the TV page, the payment page and the side panel. The three builders take the same state and
 * optional remaining time, and share countdownAlive() for whether the code still runs. The
 * transfer purpose is parsed from the QR payload by parseVietQr() on each call, so nothing is
 * cached between calls. The toast helpers are the part with side effects: they reach the snack bar
 * messenger and the clipboard through the item they are given.
 */
#include "features/vip/purchase/purchase_controls.h"

#include "data/format.h"
#include "ui/snack_bar_messenger.h"

#include <QClipboard>
#include <algorithm>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

constexpr int vipToastMs = 4000;
// Appended straight to a status text, so it brings the full stop and the line break itself.
const QString retryHint = QStringLiteral(".\nTạo lại mã để thanh toán tiếp.");

// A stroke icon in the 24 × 24 box, drawn in the current colour.
QString vipStrokeSvg(double width, const QString& elements, bool roundJoins = true) {
    // Width is filled in first; the two strings then go in with one arg() call, which replaces
    // both markers in a single pass, so a percent sign inside `elements` would not be taken for a
    // marker.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                          "stroke=\"currentColor\" stroke-width=\"%1\" stroke-linecap=\"round\"%2>%3</svg>")
        .arg(width)
        .arg(roundJoins ? QStringLiteral(" stroke-linejoin=\"round\"") : QString(), elements);
}

// A closed order is either cancelled or expired for these texts. The phase does not tell which, so
// the status is asked, and whatever is not cancelled reads as expired.
bool orderCancelled(const PaymentViewState& state) {
    return state.status == PaymentStatus::cancelled;
}

// None in three cases: no order, a payload that parseVietQr() rejects (a missing one included), or
// a payload without a purpose. Callers can therefore use the value without testing it for
// emptiness.
std::optional<QString> payloadPurpose(const PaymentViewState& state) {
    if (!state.order)
        return std::nullopt;
    const std::optional<VietQrInfo> info = parseVietQr(state.order->qrCode);
    if (!info || !info->purpose || info->purpose->isEmpty())
        return std::nullopt;
    return info->purpose;
}

bool hasCheckout(const PaymentViewState& state) {
    return state.order && state.order->checkoutUrl && !state.order->checkoutUrl->isEmpty();
}

}  // namespace

// Exactly zero counts as run out. With 1 to 999 ms left the countdown is still alive although
// formatCountdown() already shows "00:00".
bool countdownAlive(std::optional<std::chrono::milliseconds> remaining) {
    return !remaining || remaining->count() > 0;
}

// Below 1 the number of months is unknown, so the sentence leaves it out.
QString paidThanksText(qint64 months) {
    if (months < 1)
        return QStringLiteral("Cảm ơn bạn. Gói VIP đã bật, dùng được ngay trên mọi thiết bị.");
    return QStringLiteral("Cảm ơn bạn. Gói VIP %1 tháng đã bật, dùng được ngay trên mọi thiết bị.").arg(months);
}

QString paidDoneLabel(bool fromMovie) {
    return fromMovie ? QStringLiteral("Xem tiếp phim đang chọn") : QStringLiteral("Xong");
}

// Both dereferences rely on hasQr() being true only when the order and its code are present.
QString orderQrPayload(const PaymentViewState& state) {
    return state.hasQr() ? *state.order->qrCode : QString();
}

// Rows appear in the order they are appended. Unknown or zero figures drop their row, while the
// order code is added in every case, so the list is never empty.
QList<VipInfoRowView> paidInfoRows(const PaymentViewState& state) {
    QList<VipInfoRowView> rows;
    if (state.vip && state.vip->expiresAt)
        rows.append(VipInfoRowView{QStringLiteral("VIP đến"), formatDateVi(*state.vip->expiresAt), QStringLiteral("gold"), 700});
    if (state.amount > 0)
        rows.append(VipInfoRowView{QStringLiteral("Đã trả"), formatVnd(state.amount), QStringLiteral("light"), 700});
    if (state.linhthach && *state.linhthach > 0)
        rows.append(VipInfoRowView{QStringLiteral("Linh thạch nhận"), QLatin1Char('+') + formatThousands(*state.linhthach),
                     QStringLiteral("gold"), 700});
    rows.append(VipInfoRowView{QStringLiteral("Mã đơn"), state.orderCode, QStringLiteral("light"), 400});
    return rows;
}

// The division drops the remainder: 499,000 đồng gives 1996 stones, and so does 499,100. An amount
// under 250 gives 0.
qint64 vipLinhthachPrice(const VipPlan& plan) {
    return plan.linhthachPrice >= 1 ? plan.linhthachPrice : plan.amount / 250;
}

void showVipToast(QQuickItem* context, const QString& text, qreal clearance) {
    SnackBarMessenger* snacks = SnackBarMessenger::of(context);
    // Without a messenger for this item the toast is dropped silently.
    if (!snacks)
        return;
    snacks->hideCurrent();
    snacks->show(text, vipToastMs, {}, {}, clearance);
}

void copyWithToast(QQuickItem* context, const QString& text, const QString& toast, qreal clearance) {
    // The guarded pointer becomes null if the item is destroyed while the clipboard is being set,
    // so the toast is skipped instead of using a dangling pointer.
    const QPointer<QQuickItem> screen(context);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    if (screen)
        showVipToast(screen, toast, clearance);
}

QString purchaseBlockedNote() {
    return QStringLiteral("Mua VIP trong app sẽ mở từ khoảng 20/12/2026. Hiện bạn gia hạn trên web cũ.");
}

// The checks run from the most to the least decisive, and the first match wins: an ended order
// hides a missing QR, and a missing QR hides polling trouble.
QString tvPaymentStatusText(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining) {
    if (state.phase == PaymentPhase::loading)
        return QStringLiteral("Đang tải đơn thanh toán…");
    const bool alive = countdownAlive(remaining);
    // A run-out countdown counts as ended even before the phase becomes closed: waiting with 0 ms
    // left already reads as expired.
    if (state.phase == PaymentPhase::closed || !alive) {
        return (state.status == PaymentStatus::cancelled ? QStringLiteral("Đơn đã bị hủy") : QStringLiteral("Mã QR đã hết hạn")) +
               QStringLiteral(". Tạo lại mã để thanh toán tiếp.");
    }
    // The error phase ends up here too, since only waiting can show a code.
    if (state.phase != PaymentPhase::waiting || !state.hasQr())
        return QStringLiteral("Mã QR của đơn này không còn trên máy. Chọn \"Tạo lại mã\" để hiện lại.");
    // Replaces the countdown while it lasts, so the viewer learns that a payment already made
    // still counts.
    if (state.pollTrouble)
        return QStringLiteral("Mạng chập chờn, app vẫn đang kiểm. Đã trả tiền thì VIP vẫn được cộng.");
    return QStringLiteral("Đang chờ thanh toán · mã hết hạn sau ") +
           (remaining ? formatCountdown(*remaining) : QStringLiteral("--:--"));
}

// Fills the whole view in one pass. The fields are set independently, so several can be filled at
// once, for example rows together with a placeholder.
PaymentBodyView paymentBodyView(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining) {
    PaymentBodyView view;
    const bool waiting = state.phase == PaymentPhase::waiting;
    const bool alive = countdownAlive(remaining);
    view.loading = state.phase == PaymentPhase::loading;
    // Needs all three: an order still waiting, its payload at hand and time not run out. The
    // placeholder and the purpose row below follow from this flag.
    view.showQr = waiting && state.hasQr() && alive;
    view.planTitle = state.months < 1 ? QStringLiteral("Gói VIP") : QStringLiteral("VIP %1 tháng").arg(state.months);
    if (state.amount > 0)
        view.amountText = formatVnd(state.amount);
    // Also runs while loading, so the page has to look at `loading` before it uses the
    // placeholder.
    if (!view.showQr) {
        // Still open with time left means that only the payload is missing. A closed order or a
        // run-out countdown takes the alert branch, so waiting with 0 ms left shows the expired
        // text.
        if (state.phase != PaymentPhase::closed && alive) {
            view.placeholderText = QStringLiteral("Mã QR của đơn này không còn trên máy.\nBấm \"Tạo lại mã\" để hiện lại.");
        } else {
            view.placeholderAlert = true;
            view.placeholderText =
                (orderCancelled(state) ? QStringLiteral("Đơn đã bị hủy") : QStringLiteral("Mã QR đã hết hạn")) + retryHint;
        }
    }
    const std::optional<QString> purpose = payloadPurpose(state);
    view.rows.append(VipInfoRowView{QStringLiteral("Mã đơn"), state.orderCode, QStringLiteral("light"), 600, QStringLiteral("order")});
    // The purpose is offered for copying only beside the code it was read from.
    if (view.showQr && purpose) {
        view.purpose = *purpose;
        view.rows.append(VipInfoRowView{QStringLiteral("Nội dung"), *purpose, QStringLiteral("light"), 600, QStringLiteral("purpose"),
                          QStringLiteral("payment-purpose")});
    }
    // Without a known expiry there is no countdown row. With 65,000 ms left it shows "01:05".
    if (waiting && remaining && alive)
        view.rows.append(VipInfoRowView{QStringLiteral("Mã hết hạn sau"), formatCountdown(*remaining), QStringLiteral("gold")});
    // A countdown that ran out while the order is still waiting gets no status row; the waiting
    // line below covers that moment.
    if (state.phase == PaymentPhase::closed)
        view.rows.append(VipInfoRowView{QStringLiteral("Trạng thái"),
                          orderCancelled(state) ? QStringLiteral("Đã hủy") : QStringLiteral("Đã hết hạn"),
                          QStringLiteral("coral")});
    if (waiting) {
        // Polling trouble comes first, even after the time has run out, because the last check
        // mentioned below depends on the network as well.
        if (state.pollTrouble)
            view.waitingLine = QStringLiteral("Mạng chập chờn, app vẫn đang kiểm. Đã trả tiền thì VIP vẫn được cộng.");
        else if (alive)
            view.waitingLine = QStringLiteral("Đang chờ thanh toán. VIP tự bật sau vài giây.");
        else
            view.waitingLine = QStringLiteral("Mã đã hết hạn. Đang kiểm lại đơn lần cuối.");
    }
    // Does not depend on the QR, so the checkout page can be offered when the code itself cannot
    // be shown.
    view.canOpenCheckout = hasCheckout(state);
    return view;
}

InlinePaymentView inlinePaymentView(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining,
                                    const QString& planPriceText) {
    InlinePaymentView view;
    view.showQr = countdownAlive(remaining) && state.phase == PaymentPhase::waiting && state.hasQr();
    // An error takes precedence over the other texts. Its own message is used, with a general
    // sentence when there is no error object or its message is empty.
    if (state.phase == PaymentPhase::error) {
        const QString message = state.error ? state.error->message() : QString();
        view.statusLine = message.isEmpty() ? QStringLiteral("Không đọc được đơn thanh toán.") : message;
    } else if (view.showQr) {
        if (state.pollTrouble)
            view.statusLine = QStringLiteral("Mạng chập chờn, app vẫn đang kiểm");
        else if (!remaining)
            view.statusLine = QStringLiteral("Đang chờ thanh toán");
        else
            view.statusLine = QStringLiteral("Đang chờ thanh toán · mã hết hạn sau ") + formatCountdown(*remaining);
    } else {
        view.statusLine = orderCancelled(state) ? QStringLiteral("Đơn đã bị hủy") : QStringLiteral("Mã QR đã hết hạn");
    }
    // The order's own amount wins; until one is known the panel keeps the price text of the chosen
    // plan.
    view.priceText = state.amount >= 1 ? formatVnd(state.amount) : planPriceText;
    view.placeholderText = view.statusLine + retryHint;
    // Unlike the payment page's purpose row, this line is set whether or not the QR is shown.
    if (const std::optional<QString> purpose = payloadPurpose(state))
        view.purposeLine = QStringLiteral("Nội dung: ") + *purpose + QStringLiteral(" · Mã đơn ") + state.orderCode;
    view.checkoutShown = hasCheckout(state);
    return view;
}

BuyVipArrangement buyVipArrangement(qreal contentWidth) {
    // From 808 on, half of the extra width goes to the panel, up to 400: 808 gives 340, 868 gives
    // 370, and 928 or more gives 400.
    if (contentWidth >= 808)
        return {true, std::clamp((contentWidth - 808) / 2 + 340, qreal(340), qreal(400))};
    // Below the plans the panel takes the full width up to 400: 360 stays 360, 700 gives 400.
    return {false, std::min(qreal(400), contentWidth)};
}

qint64 monthlyLinhthach(const QList<VipPlanView>& views, const VipPlanView& selected) {
    for (const VipPlanView& view : views) {
        if (view.months == 1)
            return view.linhthach;
    }
    // The check for months below 1 also prevents a division by zero. The remainder is dropped:
    // 1000 stones over 3 months give 333.
    return selected.months < 1 ? 0 : selected.linhthach / selected.months;
}

QString VipIcons::perkCheck() {
    return vipStrokeSvg(2.4, QStringLiteral("<path d=\"M5 12l5 5 9-10\"/>"));
}

QString VipIcons::deviceOk() {
    return vipStrokeSvg(2.2, QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M8 12l3 3 5-6\"/>"));
}

// Leaves out the round joins, so the triangle keeps the pointed corners that SVG draws by default.
QString VipIcons::deviceBad() {
    return vipStrokeSvg(2.2, QStringLiteral("<path d=\"M12 3l10 18H2z\"/><path d=\"M12 10v5\"/><path d=\"M12 18h.01\"/>"),
                        false);
}

QString VipIcons::badgeCheck() {
    return vipStrokeSvg(3, QStringLiteral("<path d=\"M5 12l5 5 9-10\"/>"));
}

}  // namespace kx
