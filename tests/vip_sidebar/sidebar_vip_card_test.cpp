// The desktop sidebar's VIP card: what it says for each kind of account with purchase
// allowed or blocked, and the card following the session's VIP state and the block.
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "features/vip/sidebar/desktop_sidebar_vip_card_state.h"
#include "features/vip/sidebar/sidebar_vip_info.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using kx::SidebarVipInfo;
using kx::SignedIn;

SignedIn accountWith(bool vip, std::optional<QDateTime> expiresAt, bool superadmin = false, bool offline = false) {
    SignedIn session;
    session.user.id = QStringLiteral("u1");
    session.vip.isVip = vip;
    session.vip.isSuperadmin = superadmin;
    session.vip.expiresAt = std::move(expiresAt);
    session.offline = offline;
    return session;
}

TEST(SidebarVipInfo, EachKindOfAccount) {
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    // 17:30 UTC is already the next day in Vietnam.
    const QDateTime expiry(QDate(2026, 4, 2), QTime(17, 30), Qt::UTC);
    const std::optional<SignedIn> signedOut;
    const struct {
        const char* name;
        std::optional<SignedIn> session;
        bool allowed;
        std::optional<SidebarVipInfo> info;
    } cases[] = {
        {"signed out", signedOut, true,
         SidebarVipInfo{"Lên VIP", "Xem và tải phim 4K · từ 22.000 đ/tháng", true}},
        {"signed out, blocked", signedOut, false,
         SidebarVipInfo{"Lên VIP", "Xem phim 4K · Mua VIP trong app sắp mở", false}},
        {"offline", accountWith(true, expiry, false, true), true, std::nullopt},
        {"VIP with expiry", accountWith(true, expiry), true, SidebarVipInfo{"VIP", "Hết hạn 03/04/2026", false}},
        {"VIP without expiry", accountWith(true, std::nullopt), false, SidebarVipInfo{"VIP", "Đang dùng VIP", false}},
        {"super-administrator", accountWith(false, std::nullopt, true), true,
         SidebarVipInfo{"VIP", "Quản trị viên", false}},
        {"never VIP", accountWith(false, std::nullopt), true,
         SidebarVipInfo{"Lên VIP", "Xem và tải phim 4K · từ 22.000 đ/tháng", true}},
        {"expired", accountWith(false, expiry), true,
         SidebarVipInfo{"VIP đã hết hạn", "Gia hạn để xem và tải phim 4K", true}},
        {"expired, blocked", accountWith(false, expiry), false,
         SidebarVipInfo{"VIP đã hết hạn", "Hết hạn 03/04/2026 · Mua VIP trong app sắp mở", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::sidebarVipInfo(c.session, c.allowed), c.info) << c.name;
}

kx::Override paymentsSwitch(bool on) {
    kx::ConfigFeatures features;
    features.payments = on;
    return kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features));
}

TEST(DesktopSidebarVipCard, FollowsTheSessionsVipAndTheBlock) {
    kx::ProviderContainer container({routertest::sessionStartingAs(accountWith(false, std::nullopt)), paymentsSwitch(true)});
    kx::DesktopSidebarVipCardState card;
    card.open(container, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return card.title() == "Lên VIP"; }));
    EXPECT_TRUE(card.tappable());
    EXPECT_TRUE(card.shown());

    // A VIP refresh: the card changes at once.
    routertest::setSession(container, kx::SessionState(accountWith(true, std::nullopt)));
    ASSERT_TRUE(kxtest::runUntil([&] { return card.title() == "VIP"; }));
    EXPECT_EQ(card.line(), "Đang dùng VIP");
    EXPECT_FALSE(card.tappable());

    routertest::setSession(container, kx::SessionState(accountWith(true, std::nullopt, false, true)));
    ASSERT_TRUE(kxtest::runUntil([&] { return !card.shown(); }));
}

TEST(DesktopSidebarVipCard, BlockedPurchaseIsNotTappable) {
    kx::ProviderContainer container({routertest::sessionStartingAs(accountWith(false, std::nullopt)), paymentsSwitch(false)});
    kx::DesktopSidebarVipCardState card;
    card.open(container, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return card.shown(); }));
    EXPECT_EQ(card.line(), "Xem phim 4K · Mua VIP trong app sắp mở");
    EXPECT_FALSE(card.tappable());
    card.buy();  // nothing to push to and nothing pushed
}

}  // namespace
