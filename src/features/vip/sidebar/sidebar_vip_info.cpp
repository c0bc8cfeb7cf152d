/*
 * Maps the session and the purchase permission to the card's content. The cases are tried in order
 * and the first match wins: offline, superadmin, active VIP, then everyone else, whose line
 * depends on a past expiry and on whether buying is allowed. Only that last group can get a
 * tappable card.
 */
#include "features/vip/sidebar/sidebar_vip_info.h"

#include "core/layout/form_factor.h"
#include "services/session/session_state.h"

namespace kx {

std::optional<SidebarVipInfo> sidebarVipInfo(const std::optional<SignedIn>& session, bool purchaseAllowed) {
    if (session && session->offline)
        return std::nullopt;
    // Null when signed out; such a user falls through to the texts for someone without VIP.
    const VipStatus* vip = session ? &session->vip : nullptr;
    if (vip && vip->isSuperadmin)
        return SidebarVipInfo{QStringLiteral("VIP"), QStringLiteral("Quản trị viên"), false};
    std::optional<QString> expiry;
    if (vip && vip->expiresAt)
        expiry = vip->expiresAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    if (vip && vip->isVip) {
        return SidebarVipInfo{QStringLiteral("VIP"),
                              expiry ? QStringLiteral("Hết hạn ") + *expiry : QStringLiteral("Đang dùng VIP"), false};
    }
    // Active VIP has returned above, so an expiry still present here counts as past without asking
    // the clock.
    const bool expired = expiry.has_value();
    SidebarVipInfo info;
    info.title = expired ? QStringLiteral("VIP đã hết hạn")
                         : vipUpsellText(QStringLiteral("Lên VIP"), QStringLiteral("Chưa có VIP"));
    if (purchaseAllowed) {
        info.line = expired ? QStringLiteral("Gia hạn để xem và tải phim 4K")
                            : QStringLiteral("Xem và tải phim 4K · từ 22.000 đ/tháng");
        info.tappable = true;
    } else if (expired) {
        // `expired` is true only when `expiry` has a value, so it can be dereferenced here.
        info.line = vipUpsellText(QStringLiteral("Hết hạn ") + *expiry + QStringLiteral(" · Mua VIP trong app sắp mở"),
                                  QStringLiteral("Hết hạn ") + *expiry);
    } else {
        info.line = vipUpsellText(QStringLiteral("Xem phim 4K · Mua VIP trong app sắp mở"),
                                  QStringLiteral("Phim 4K dành cho tài khoản VIP"));
    }
    return info;
}

}  // namespace kx
