// The shop page ("/tu-bao-cac"): ShopScreenState follows the shop switch, the session,
// the catalogue and the user's shop state, and runs the purchase and wear flows of every
// layout. One item at a time may be busy; a page that went away is never touched again.
#pragma once

#include "data/models/shop.h"
#include "features/shop/shop_logic.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;

// How the page asks and tells; the view's dialog and snack bar unless a test sets them.
struct ShopPrompts {
    // Answers true only when confirmed.
    std::function<QCoro::Task<bool>(QString confirmLabel, QString message, QString title)> confirm;
    std::function<void(QString text)> toast;
};

// Whether the item asks for a realm of tu vi; without one its card and zoom have no
// requirement row.
bool shopItemHasRequirement(const ShopItem& item);
// An item's price and requirement (when it has one) as an enlarged item's label–value
// rows: maps of "label" and "value".
QVariantList shopItemDetails(const ShopItem& item);

class ShopScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shopEnabled READ shopEnabled NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // "loading", "error" or "catalogue".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    // Maps of "key", "label".
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY changed)
    // "cards", "skeleton", "none" or "login".
    Q_PROPERTY(QString statusView READ statusView NOTIFY changed)
    // "realm", "progress", "fill", "stones".
    Q_PROPERTY(QVariantMap status READ status NOTIFY changed)
    Q_PROPERTY(QString busyItemId READ busyItemId NOTIFY changed)
    // The selected category's sections: maps of "title" and "items", maps of "id",
    // "title", "description", "image", "price", "realm", "label", "action",
    // "enoughStone", "enoughTuvi", "busy", "details" (the zoom's maps of "label", "value").
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString inventoryView READ inventoryView NOTIFY changed)
    Q_PROPERTY(QString inventoryErrorMessage READ inventoryErrorMessage NOTIFY changed)
    // Maps of "id", "title", "image", "equipped", "stateText", "busy".
    Q_PROPERTY(QVariantList inventoryRows READ inventoryRows NOTIFY changed)

public:
    explicit ShopScreenState(QObject* parent = nullptr);
    ~ShopScreenState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    void setPrompts(ShopPrompts prompts);

    Q_INVOKABLE void selectTab(const QString& key);
    // The end of a horizontal drag at `velocity` px/s.
    Q_INVOKABLE void swipeEnded(double velocity);
    // Runs the card's action of the catalogue item `itemId`.
    Q_INVOKABLE void pressItem(const QString& itemId);
    // Wears or takes off the owned item `itemId`.
    Q_INVOKABLE void toggleItem(const QString& itemId);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void retryInventory();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void donate();
    // Pops when there is a page to pop, else the account page.
    Q_INVOKABLE void back();
    Q_INVOKABLE int catalogColumns(double width, bool desktop) const { return shopCatalogColumns(width, desktop); }
    Q_INVOKABLE int statusColumns(double width) const { return shopStatusColumns(width); }

    bool shopEnabled() const;
    bool signedIn() const;
    QString bodyView() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    QVariantList tabs() const;
    QString selectedKey() const;
    QString statusView() const;
    QVariantMap status() const;
    QString busyItemId() const { return m_busyItemId.value_or(QString()); }
    QVariantList sections() const;
    QString inventoryView() const;
    QString inventoryErrorMessage() const;
    QVariantList inventoryRows() const;

    // The balance the cards are judged against.
    std::optional<ShopBalance> shownBalance() const;
    // The sections of the selected category tab; empty on the bag and top list.
    QList<ShopSection> selectedSections() const;
    // The user's shop state as last loaded (kept while it reloads), or null. Points into
    // the state: valid until the next change.
    const ShopMe* me() const;
    // The catalogue's current or last value is at hand (a failed reload keeps it).
    bool hasCatalogue() const;
    // The tab a view that remembers `remembered` shows: that key while listed, else the first.
    QString selectedKeyFor(const std::optional<QString>& remembered) const;
    // The card maps of `sections`, for the category `key`.
    QVariantList sectionsFor(const QString& key) const;
    std::optional<ShopItem> catalogueItem(const QString& id) const;
    std::optional<InventoryItem> inventoryItem(const QString& id) const;
    // The site the pictures are relative to.
    QString siteBase() const;

    // The flows, awaited by tests. A failure other than a refusal of the service ends
    // inside the flow with the generic text.
    QCoro::Task<> onItem(ShopItem item, ShopItemView view);
    QCoro::Task<> buy(ShopItem item);
    QCoro::Task<> toggle(InventoryItem item);

signals:
    void changed();

private:
    struct Held;
    QCoro::Task<bool> confirm(QString confirmLabel, QString message, QString title);
    void toast(const QString& text);
    void setBusy(std::optional<QString> id);

    std::unique_ptr<Held> m_held;
    std::optional<QString> m_selectedKey;
    std::optional<QString> m_busyItemId;
};

}  // namespace kx
