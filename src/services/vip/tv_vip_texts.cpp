/*
 * Picks the two lines by testing the account in a fixed order: running VIP, then administrator,
 * then no expiry date at all, and last a VIP that has run out.
 */
#include "services/vip/tv_vip_texts.h"

#include "data/format.h"

namespace kx {

namespace {

QString tvVipExpiryText(const VipStatus& status) {
    return status.expiresAt ? QStringLiteral("Hết hạn ") + formatDateVi(*status.expiresAt) : QString();
}

}  // namespace

TvVipLines tvVipLines(const VipStatus& status) {
    if (status.isVip) {
        // Zero or fewer days left reads as expiring today, so a count of 0 is not shown; 1 gives
        // "VIP còn 1 ngày".
        const QString headline = status.daysLeft < 1
                                     ? QStringLiteral("VIP hết hạn hôm nay")
                                     : QStringLiteral("VIP còn %1 ngày").arg(status.daysLeft);
        return {headline, tvVipExpiryText(status), true};
    }
    if (status.isSuperadmin)
        return {QStringLiteral("Tài khoản quản trị"), QStringLiteral("Xem được mọi phim, không cần VIP"), true};
    if (!status.expiresAt)
        return {QStringLiteral("Chưa có VIP"), QStringLiteral("Lên VIP để xem phim bản 4K gốc"), false};
    return {QStringLiteral("VIP đã hết hạn"), tvVipExpiryText(status), false};
}

}  // namespace kx
