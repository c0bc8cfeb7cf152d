/*
 * Recomputes the sidebar card from the session and the purchase block and announces it only when
 * the outcome differs. open takes the container and router once, subscribes update to both
 * providers and runs it by hand for the first content. The getters and buy read the stored info,
 * so a tap follows what the card last showed.
 */
#include "features/vip/sidebar/desktop_sidebar_vip_card_state.h"

#include "services/session/session_controller.h"
#include "services/vip/purchase_providers.h"
#include "features/vip/sidebar/sidebar_vip_info.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>

namespace kx {

struct DesktopSidebarVipCardState::Held {
    ProviderContainer* container = nullptr;
    // A guarded pointer: it turns null if the router is destroyed first, and buy then does
    // nothing.
    QPointer<Router> router;
    ProviderSubscription sessionSub;
    ProviderSubscription blockSub;
    // Empty before open and also when the session calls for no card; `shown` is false in both
    // cases.
    std::optional<SidebarVipInfo> info;
};

DesktopSidebarVipCardState::DesktopSidebarVipCardState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

DesktopSidebarVipCardState::~DesktopSidebarVipCardState() = default;

void DesktopSidebarVipCardState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void DesktopSidebarVipCardState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->sessionSub = container.listen(signedInProvider, [this](const std::optional<SignedIn>&) { update(); });
    m_held->blockSub = container.listen(purchaseBlockProvider, [this](const std::optional<PurchaseBlock>&) { update(); });
    update();
}

void DesktopSidebarVipCardState::update() {
    ProviderContainer& container = *m_held->container;
    // Both values are read afresh instead of taken from a listener's argument, so one function
    // serves both subscriptions. An absent block means purchase is allowed.
    std::optional<SidebarVipInfo> info =
        sidebarVipInfo(container.read(signedInProvider), !container.read(purchaseBlockProvider).has_value());
    // Compares title, line and tappable, so a session change that leaves the card's content alone
    // emits nothing.
    if (info == m_held->info)
        return;
    m_held->info = std::move(info);
    emit changed();
}

void DesktopSidebarVipCardState::buy() {
    if (tappable() && m_held->router)
        m_held->router->push(QStringLiteral("/mua-vip"));
}

bool DesktopSidebarVipCardState::shown() const {
    return m_held->info.has_value();
}

QString DesktopSidebarVipCardState::title() const {
    return m_held->info ? m_held->info->title : QString();
}

QString DesktopSidebarVipCardState::line() const {
    return m_held->info ? m_held->info->line : QString();
}

bool DesktopSidebarVipCardState::tappable() const {
    return m_held->info && m_held->info->tappable;
}

}  // namespace kx
