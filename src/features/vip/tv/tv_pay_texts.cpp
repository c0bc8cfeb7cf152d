/*
 * Turns a TvPayState into the Vietnamese words and QR content shown for it. The functions keep
 * nothing between calls and read only their arguments, so a caller asks again after each state
 * change. The status line and the QR box each switch on the phase separately, so a new phase needs
 * a decision in both, and in the button too.
 */
#include "features/vip/tv/tv_pay_texts.h"

#include "data/format.h"
#include "features/vip/purchase/purchase_logic.h"

namespace kx {

QString tvPayStatusText(const TvPayState& state, std::chrono::milliseconds remaining) {
    switch (state.phase) {
    case TvPayPhase::idle:
    case TvPayPhase::creating:
        return QStringLiteral("Đang tạo mã thanh toán…");
    case TvPayPhase::waiting:
        // Zero or less means the order carries no expiry or its expiry has passed; polling may
        // still be going on then, so the text speaks of checking instead of a countdown.
        if (remaining.count() > 0)
            return QStringLiteral("Đang chờ thanh toán · mã hết hạn sau ") + formatCountdown(remaining);
        return QStringLiteral("Đang kiểm tra thanh toán…");
    case TvPayPhase::paid:
        return QStringLiteral("Đã thanh toán, VIP đã được cập nhật");
    case TvPayPhase::closed:
        // Any status but cancelled, a missing one included, reads as an expired code.
        return state.status == PaymentStatus::cancelled ? QStringLiteral("Đơn đã bị hủy")
                                                        : QStringLiteral("Mã QR đã hết hạn");
    case TvPayPhase::error:
        return QStringLiteral("Chưa tạo được mã thanh toán");
    }
    return {};
}

std::optional<QString> tvPayQrData(const std::optional<PaymentCreateResult>& order) {
    if (!order)
        return std::nullopt;
    // An empty QR text counts as none, so the box encodes the checkout address instead of nothing.
    if (order->qrCode && !order->qrCode->isEmpty())
        return order->qrCode;
    return order->checkoutUrl;
}

QString tvPayAreaMessage(const TvPayState& state) {
    switch (state.phase) {
    case TvPayPhase::paid:
        if (state.vip && state.vip->expiresAt)
            return QStringLiteral("Đã lên VIP\nHạn mới ") + formatDateVi(*state.vip->expiresAt);
        return QStringLiteral("Đã lên VIP");
    case TvPayPhase::closed:
        return state.status == PaymentStatus::cancelled ? QStringLiteral("Đơn đã bị hủy")
                                                        : QStringLiteral("Mã QR đã hết hạn");
    case TvPayPhase::error:
        // Without a stored exception there is nothing to derive a reason from, so a fixed sentence
        // stands in.
        return state.error ? paymentCreateErrorMessage(state.error) : QStringLiteral("Không tạo được mã thanh toán.");
    default:
        return {};
    }
}

QString tvPayAreaButton(const TvPayState& state) {
    if (state.phase == TvPayPhase::closed)
        return QStringLiteral("Tạo mã mới");
    if (state.phase == TvPayPhase::error)
        return QStringLiteral("Thử lại");
    return {};
}

}  // namespace kx
