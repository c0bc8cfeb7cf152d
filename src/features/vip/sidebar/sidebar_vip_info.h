// What the card at the foot of the desktop sidebar says about the user's VIP state, and
// whether it opens the buy-VIP page.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct SignedIn;

struct SidebarVipInfo {
    QString title;
    QString line;
    bool tappable = false;  // the card opens the buy-VIP page

    friend bool operator==(const SidebarVipInfo&, const SidebarVipInfo&) = default;
};

// None for a session restored offline (no card); `session` none means signed out.
std::optional<SidebarVipInfo> sidebarVipInfo(const std::optional<SignedIn>& session, bool purchaseAllowed);

}  // namespace kx
