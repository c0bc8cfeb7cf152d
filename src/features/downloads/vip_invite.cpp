/*
 * Builds the texts of the VIP invitation and runs its dialog. showVipInvite reads once whether
 * purchase is open, and vipInviteOf turns that into the message and button labels. The same flag,
 * kept in the invite, later decides about navigation, so the button's label and its effect agree.
 */
#include "features/downloads/vip_invite.h"

#include "core/layout/form_factor.h"
#include "features/downloads/download_prompts.h"
#include "features/downloads/downloads_user.h"
#include "ui/nav/app_router.h"

namespace kx {

VipInvite vipInviteOf(bool purchaseOpen, const std::optional<QString>& message) {
    VipInvite invite;
    invite.title = QStringLiteral("Cần VIP để tải phim");
    invite.purchaseOpen = purchaseOpen;
    invite.message = message.value_or(QStringLiteral("Tải phim về xem offline chỉ dành cho tài khoản VIP."));
    // The longer text comes first and the plain message second; vipUpsellText picks between them.
    if (!purchaseOpen)
        invite.message = vipUpsellText(invite.message + QStringLiteral(" Mua VIP trong app sắp mở."), invite.message);
    invite.confirmLabel = purchaseOpen ? QStringLiteral("Mua VIP") : QStringLiteral("Đã hiểu");
    invite.cancelLabel = purchaseOpen ? QStringLiteral("Để sau") : QStringLiteral("Đóng");
    return invite;
}

QCoro::Task<> showVipInvite(ScreenContext screen, std::optional<QString> message) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return;
    const VipInvite invite = vipInviteOf(container->read(downloadsFeaturesProvider).purchaseOpen, message);
    std::shared_ptr<DownloadPrompts> prompts = container->read(downloadPromptsProvider);
    QCoro::Task<bool> asking =
        prompts->confirm(screen.view(), invite.title, invite.message, invite.confirmLabel, invite.cancelLabel);
    const bool confirmed = co_await std::move(asking);
    // The "Đã hiểu" button also confirms, so a confirmation alone must not open the purchase page.
    // The screen may have closed while the dialog was up.
    if (!confirmed || !invite.purchaseOpen || !screen.mounted())
        co_return;
    if (Router* router = screen.router())
        router->push(QStringLiteral("/mua-vip"));
}

}  // namespace kx
