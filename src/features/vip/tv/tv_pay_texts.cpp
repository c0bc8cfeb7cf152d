#include "features/vip/tv/tv_pay_texts.h"

#include "features/vip/purchase/purchase_logic.h"

namespace kx {

QString tvPayStatusText(const TvPayState& state, std::chrono::milliseconds remaining) {
    switch (state.phase) {
    case TvPayPhase::idle:
    case TvPayPhase::creating:
        return QStringLiteral("Đang tạo mã thanh toán…");
    case TvPayPhase::waiting:
        if (remaining.count() > 0)
            return QStringLiteral("Đang chờ thanh toán · mã hết hạn sau ") + formatCountdown(remaining);
        return QStringLiteral("Đang kiểm tra thanh toán…");
    case TvPayPhase::paid:
        return QStringLiteral("Đã thanh toán, VIP đã được cập nhật");
    case TvPayPhase::closed:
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
    if (order->qrCode && !order->qrCode->isEmpty())
        return order->qrCode;
    return order->checkoutUrl;
}

}  // namespace kx
