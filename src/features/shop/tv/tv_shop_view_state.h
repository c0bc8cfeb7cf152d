// The shop on TV: its own tab (the first while the remembered one is not listed), the
// catalogue's current or last value, so a failed reload keeps the grid, and the tiles'
// detail and gear dialogs. Purchases, wear changes, toasts and confirmations are the
// page's (ShopScreenState).
#pragma once

#include "features/shop/shop_screen.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class TvShopViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::ShopScreenState* shop READ shop WRITE setShop NOTIFY shopChanged)
    // "off", "loading", "error" or "catalogue".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY changed)
    // The selected category's sections, as ShopScreenState's `sections`.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    using ScreenViewState::ScreenViewState;

    ShopScreenState* shop() const { return m_shop; }
    void setShop(ShopScreenState* shop);

    QString bodyView() const;
    QString selectedKey() const;
    QVariantList sections() const;

    Q_INVOKABLE void selectTab(const QString& key);
    Q_INVOKABLE int gridColumns(double width) const;
    // A catalogue tile's dialog; refused while that item is busy.
    Q_INVOKABLE void openItem(const QString& itemId, QQuickItem* tile);
    // A bag tile's dialog; refused while any item is busy.
    Q_INVOKABLE void openInventory(const QString& itemId, QQuickItem* tile);
    // A leaderboard row's gear (maps of "id", "title", "image"); nothing without gear.
    Q_INVOKABLE void openGear(const QVariantList& gear, const QString& name, QQuickItem* tile);
    // One gear tile: its picture and title only.
    Q_INVOKABLE void openGearItem(const QString& image, const QString& title, QQuickItem* tile);

    // The flows, awaited by tests.
    QCoro::Task<> itemFlow(QString itemId, QPointer<QQuickItem> tile);
    QCoro::Task<> inventoryFlow(QString itemId, QPointer<QQuickItem> tile);

signals:
    void shopChanged();
    void changed();

private:
    QPointer<ShopScreenState> m_shop;
    QMetaObject::Connection m_follow;
    std::optional<QString> m_selectedKey;
};

}  // namespace kx
