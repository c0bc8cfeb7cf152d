/*
 * Drives the desktop hub from provider subscriptions: one set rebuilds the aside, and a single
 * replaceable one fills the pane of the selected tab. `open` comes first, since it takes the
 * screen context the other methods work through; until then tab changes and retries do nothing.
 * Pane values pass through `showPane`, which turns them into rows, routes and a view name and then
 * signals the views. Rows and routes share their indexes, so a tapped row finds its route by
 * position.
 */
#include "features/account/hub/account_desktop_state.h"

#include "features/account/account_data.h"
#include "features/account/hub/account_hub_cards.h"
#include "features/account/widgets/account_card_views.h"
#include "platform/async/spawn.h"
#include <algorithm>
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/icons/kx_icons.h"

namespace kx {

AccountDesktopState::AccountDesktopState(QObject* parent) : ScreenViewState(parent) {}

AccountDesktopState::~AccountDesktopState() = default;

void AccountDesktopState::open(int initialTab) {
    // Once a container is held, further calls are ignored, so the subscriptions are made once. A
    // call that found no container leaves the way open for a later one.
    if (m_screen.container())
        return;
    m_screen = screen();
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    // An index outside the tabs lands on the nearest end, so -2 opens tab 0.
    m_tab = AccountTab(std::clamp(initialTab, 0, accountTabCount - 1));
    followAccountHubCards(*container, m_asideSubs, [this] { rebuildAside(); });
    m_tools = new AccountLinks(QStringLiteral("Công cụ"), AccountActions::toolLinks(m_screen), this);
    // The first build is made by hand, because the subscriptions above report changes. It needs
    // `m_screen` to be set already.
    rebuildAside();
    followPane();
}

void AccountDesktopState::rebuildAside() {
    ProviderContainer* container = m_screen.container();
    m_cards = accountHubCards(*container);
    QList<AccountLink> links{
        {QStringLiteral("Hồ sơ, đổi mật khẩu"), KxIcons::user(), QString(), QStringLiteral("/ho-so"), {}},
        {QStringLiteral("Bảo mật"), KxIcons::shield(), QString(), QStringLiteral("/bao-mat"), {}},
        {QStringLiteral("Cài đặt"), KxIcons::settings(), QString(), QStringLiteral("/cai-dat"), {}},
    };
    if (container->read(accountFeaturesProvider).tvLogin)
        links.append({QStringLiteral("Xác nhận đăng nhập TV"), KxIcons::qr(), QString(), QStringLiteral("/xac-nhan-tv"), {}});
    // Views may still be bound to the old list, so it is deleted from the event loop, after
    // `changed` has let them move to the new one. On the first build the pointer is null.
    if (m_settingsLinks)
        m_settingsLinks->deleteLater();
    m_settingsLinks = new AccountLinks(QStringLiteral("Cài đặt tài khoản"), links, this);
    emit changed();
}

// A label's position equals its tab number, so a view can pass the index straight to `setTab`.
QStringList AccountDesktopState::tabLabels() const {
    QStringList labels;
    for (int i = 0; i < accountTabCount; ++i)
        labels << accountTabLabel(AccountTab(i));
    return labels;
}

// Worked out from the routes at each read: routes "/a" and "" give true and false.
QVariantList AccountDesktopState::paneTappable() const {
    QVariantList tappable;
    for (const QString& route : m_pane.routes)
        tappable.append(!route.isEmpty());
    return tappable;
}

// The value is tested before the error, so a state holding both still shows its rows. `build` runs
// only when there is a value; the other branches clear the pane, so rows of an earlier tab don't
// linger under an error or a loading mark.
template <typename T, typename Build>
void AccountDesktopState::showPane(const AsyncValue<T>& value, Build build) {
    // A value at hand is shown, also while it reloads.
    if (value.hasValue()) {
        m_pane = build(value.value());
        m_paneView = m_pane.empty ? QStringLiteral("empty") : QStringLiteral("data");
    } else if (value.hasError()) {
        m_pane = {};
        m_error = paneError(value.errorPtr());
        m_paneView = QStringLiteral("error");
    } else {
        m_pane = {};
        m_paneView = QStringLiteral("loading");
    }
    emit changed();
}

// Needs a container, which both callers check beforehand.
void AccountDesktopState::followPane() {
    ProviderContainer* container = m_screen.container();
    // Dropping the old subscription first lets the summary no one watches go.
    m_paneSub.reset();
    switch (m_tab) {
    case AccountTab::history:
        // The lambda around `historyPane` lets its `now` take the default; a bare function pointer
        // would have to be called with both arguments.
        m_paneSub.emplace(container->listen(
            accountHistoryProvider,
            [this](const AsyncValue<HistoryPage>& v) { showPane(v, [](const HistoryPage& p) { return historyPane(p); }); },
            true));
        break;
    case AccountTab::favorites:
        m_paneSub.emplace(container->listen(
            accountFavoritesProvider,
            [this](const AsyncValue<QList<FavoriteItem>>& v) { showPane(v, [](const auto& l) { return favoritesPane(l); }); },
            true));
        break;
    case AccountTab::notifications:
        m_paneSub.emplace(container->listen(
            accountNotificationsProvider,
            [this](const AsyncValue<NotificationPage>& v) {
                showPane(v, [](const NotificationPage& p) { return notificationsPane(p); });
            },
            true));
        break;
    case AccountTab::payments:
        m_paneSub.emplace(container->listen(
            accountPaymentsProvider,
            [this](const AsyncValue<QList<PaymentOrder>>& v) { showPane(v, [](const auto& l) { return paymentsPane(l); }); },
            true));
        break;
    case AccountTab::devices:
        m_paneSub.emplace(container->listen(
            hub::accountDevicesProvider,
            [this](const AsyncValue<QList<AuthDevice>>& v) { showPane(v, [](const auto& l) { return devicesPane(l); }); },
            true));
        break;
    }
}

void AccountDesktopState::setTab(int tab) {
    if (tab < 0 || tab >= accountTabCount || AccountTab(tab) == m_tab || !m_screen.container())
        return;
    m_tab = AccountTab(tab);
    // No signal is raised here: the views learn of the new tab from the `changed` that `showPane`
    // emits.
    followPane();
}

void AccountDesktopState::retry() {
    ProviderContainer* container = m_screen.container();
    if (!container)
        return;
    // The subscription stays in place, so the new state arrives through the listener set by
    // `followPane`. The cases must name the same providers as there, or a retry would reload a
    // summary that isn't shown.
    switch (m_tab) {
    case AccountTab::history:
        container->invalidate(accountHistoryProvider);
        break;
    case AccountTab::favorites:
        container->invalidate(accountFavoritesProvider);
        break;
    case AccountTab::notifications:
        container->invalidate(accountNotificationsProvider);
        break;
    case AccountTab::payments:
        container->invalidate(accountPaymentsProvider);
        break;
    case AccountTab::devices:
        container->invalidate(hub::accountDevicesProvider);
        break;
    }
}

void AccountDesktopState::openRow(int index) {
    // The pane may have shrunk since the view drew it, so the index is checked against the current
    // routes: with 3 routes, index 3 is dropped. An empty route opens nothing.
    if (index >= 0 && index < m_pane.routes.size() && !m_pane.routes[index].isEmpty())
        accountOpen(m_screen, m_pane.routes[index]);
}

void AccountDesktopState::openRoute(const QString& route) {
    accountOpen(m_screen, route);
}

void AccountDesktopState::logout() {
    // The caller doesn't wait for the sign-out. Success needs no step here, and a failure goes to
    // the log without changing the pane.
    spawn(AccountActions::logout(m_screen), [] {}, [](std::exception_ptr error) {
        logThrottled(QStringLiteral("account.logout"), describeException(error));
    });
}

void AccountDesktopState::goHome() {
    if (Router* router = m_screen.router())
        router->go(QStringLiteral("/"));
}

QVariantMap AccountDesktopState::grid(double width, double minWidth, double gap) const {
    const AutoGrid fitted = autoGrid(width, minWidth, gap);
    return {{QStringLiteral("columns"), fitted.columns}, {QStringLiteral("tileWidth"), fitted.tileWidth}};
}

}  // namespace kx
