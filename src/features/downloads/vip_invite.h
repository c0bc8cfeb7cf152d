// The dialog that invites a user without VIP to buy it before downloading: "Mua VIP"
// opens the purchase page while buying in the app is open; otherwise it only informs.
#pragma once

#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kx {

struct VipInvite {
    QString title;
    QString message;
    QString confirmLabel;
    QString cancelLabel;
    bool purchaseOpen = false;

    friend bool operator==(const VipInvite&, const VipInvite&) = default;
};

// The dialog's texts: `message` or the default one; with purchase closed the message
// gains " Mua VIP trong app sắp mở." (where this build shows the longer upsell text).
VipInvite vipInviteOf(bool purchaseOpen, const std::optional<QString>& message = std::nullopt);

// Shows the invitation over the screen's view and completes once it has closed.
QCoro::Task<> showVipInvite(ScreenContext screen, std::optional<QString> message = std::nullopt);

}  // namespace kx
