/*
 * Backs the page headers: goBack() prefers a handler on the page over the router, and the home
 * header derives its bell label and dot from one unread count.
 */
#include "ui/nav/top_bar_item.h"

#include "ui/nav/app_router.h"

#include <QLoggingCategory>
#include <QMetaMethod>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcTopBar, "korvanta.topbar")
}

TopBarItem::TopBarItem(QQuickItem* parent) : QQuickItem(parent) {}

void TopBarItem::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void TopBarItem::goBack() {
    // A QML `onBack` handler counts as a connection, and once there is one the router is left
    // alone.
    if (isSignalConnected(QMetaMethod::fromSignal(&TopBarItem::back))) {
        emit back();
        return;
    }
    ProviderContainer* container = ProviderContainer::global();
    if (!container)
        return;
    // A router that cannot be read or popped costs a warning, not the app.
    try {
        if (Router* router = container->read(routerProvider); router && router->canPop())
            router->pop();
    } catch (const std::exception& e) {
        qCWarning(lcTopBar) << "back unavailable:" << e.what();
    }
}

QString bellLabel(int unreadCount) {
    if (unreadCount < 1)
        return QStringLiteral("Thông báo");
    // A count of 3 gives "Thông báo, 3 chưa đọc".
    return QStringLiteral("Thông báo, ") + QString::number(unreadCount) + QStringLiteral(" chưa đọc");
}

HomeTopBarItem::HomeTopBarItem(QQuickItem* parent) : QQuickItem(parent) {}

void HomeTopBarItem::setUnreadCount(int count) {
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    // Also refreshes the bell's label and dot, which notify through this signal.
    emit unreadCountChanged();
}

}  // namespace kx
