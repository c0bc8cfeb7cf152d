// The desktop sidebar's VIP card: what it says for each kind of account with purchase
// allowed or blocked, and the card following the session's VIP state and the block.
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/realtime/realtime_providers.h"
#include "services/vip/purchase_providers.h"
#include "features/vip/purchase/vip_notice_refresh.h"
#include "features/vip/sidebar/desktop_sidebar_vip_card_state.h"
#include "features/vip/sidebar/sidebar_vip_info.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using kx::SidebarVipInfo;
using kx::SignedIn;

// Checks the sidebar's VIP card from its wording up to its live updates. sidebarVipInfo is first
// tried as a plain function of an optional session and whether purchase is allowed. The card's
// state is then opened on a container and must follow each session set there. Last, a notice added
// to the poller has to reach the refresher, whose new session changes the card's line.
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
    // An empty optional stands for the signed-out user.
    const std::optional<SignedIn> signedOut;
    // Being offline yields no info at all, even for a running VIP. The block changes only the rows
    // that would offer a purchase: an expired account trades the renewal text for its expiry date
    // and the notice that buying in the app opens later. The last member is true only where a
    // purchase is both offered and allowed.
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

// Gives the card a fixed answer on whether purchase is open, with no config to load.
kx::Override paymentsSwitch(bool on) {
    kx::ConfigFeatures features;
    features.payments = on;
    return kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features));
}

// Takes one card through three sessions without reopening it: never VIP, VIP without expiry, then
// the same VIP offline. The last must hide the card, not just reword it.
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

// The id is built from the type, so notices of different types stay distinct when a test adds
// several to one poller.
kx::AppNotification notice(kx::NotificationType type, bool read = false) {
    kx::AppNotification item;
    item.id = QStringLiteral("n-") + QString::number(int(type));
    item.type = type;
    item.read = read;
    return item;
}

TEST(VipNoticeRefresh, WhichNewNoticesTellOfAChangedVipTerm) {
    using kx::NotificationType;
    // One unread matching notice is enough, wherever it stands in the list. A read one no longer
    // counts, and a warning that VIP ends soon does not either, because the term itself has not
    // changed.
    const struct {
        const char* name;
        QList<kx::AppNotification> items;
        bool announces;
    } cases[] = {
        {"nothing", {}, false},
        {"order approved", {notice(NotificationType::movieUpdated), notice(NotificationType::orderApproved)}, true},
        {"term adjusted", {notice(NotificationType::vipAdjusted)}, true},
        {"already read", {notice(NotificationType::orderApproved, true)}, false},
        {"expiring soon", {notice(NotificationType::vipExpiring3), notice(NotificationType::commentReply)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::announcesVipChange(c.items), c.announces) << c.name;
}

// An order paid while the user is on another page: the approval notice arriving through
// the poller refreshes the session, and the card shows the new expiry.
TEST(VipNoticeRefresh, AnApprovedOrderNoticeRefreshesTheCardsExpiry) {
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    // Built without its collaborators, since the test puts notices into incoming() by hand.
    auto poller = std::make_shared<kx::NotificationPoller>(nullptr, nullptr);
    int refreshes = 0;
    // The refresher below needs the container that is still being built from it. It captures this
    // pointer by reference, and the pointer is filled in right after construction, before a notice
    // can trigger a refresh.
    kx::ProviderContainer* held = nullptr;
    kx::ProviderContainer container({
        routertest::sessionStartingAs(accountWith(true, QDateTime(QDate(2026, 1, 10), QTime(5, 0), Qt::UTC))),
        paymentsSwitch(true),
        kx::notificationPollerProvider.overrideWithValue(poller),
        kx::vipRefresherProvider.overrideWithValue(kx::VipRefresher([&](std::optional<kx::VipStatus>) {
            // Stands in for the real refresh: counts the call and sets a session whose expiry is
            // one year later.
            ++refreshes;
            const SignedIn paid = accountWith(true, QDateTime(QDate(2027, 1, 10), QTime(5, 0), Qt::UTC));
            routertest::setSession(*held, kx::SessionState(paid));
            // The status is passed as a parameter, which a coroutine copies into its own frame, so
            // it stays valid after this function has returned and its locals are gone.
            return [](kx::VipStatus vip) -> QCoro::Task<std::optional<kx::VipStatus>> { co_return vip; }(paid.vip);
        })),
    });
    held = &container;
    // The subscription is held to the end of the test, so that the provider is still watching when
    // the notices arrive.
    const kx::ProviderSubscription watching = container.listen(kx::vipNoticeRefreshProvider, [](const auto&) {});
    kx::DesktopSidebarVipCardState card;
    card.open(container, nullptr);
    // Waits for the old date first, so that the later one is a change of the same card. 05:00 UTC
    // is noon in Vietnam, hence the same day.
    ASSERT_TRUE(kxtest::runUntil([&] { return card.line() == "Hết hạn 10/01/2026"; }));

    // An unrelated notice must not cost a refresh; after 50 ms the count is still zero.
    poller->incoming().add({notice(kx::NotificationType::movieUpdated)});
    kxtest::runFor(50);
    EXPECT_EQ(refreshes, 0);

    poller->incoming().add({notice(kx::NotificationType::orderApproved)});
    ASSERT_TRUE(kxtest::runUntil([&] { return card.line() == "Hết hạn 10/01/2027"; }));
    // Exactly one refresh for the approval, with the earlier movie notice adding none.
    EXPECT_EQ(refreshes, 1);
}

}  // namespace
