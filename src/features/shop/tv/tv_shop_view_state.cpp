/*
 * Sits between the TV view and the ShopScreenState it is given: it reads catalogue, balance and
 * busy item from there, keeps only its own tab choice, and forwards the shop's change signal as
 * its own. A tile press starts a detached flow that looks up the item, shows the dialog, and on
 * the primary button hands the item back to the shop to buy, sign in or change wear. The shop and
 * the tile are held weakly, since either may go while a dialog is open.
 */
#include "features/shop/tv/tv_shop_view_state.h"

#include "services/shop/shop_image_url.h"
#include "features/shop/tv/tv_shop_dialogs.h"
#include "platform/async/spawn.h"

#include <QQuickItem>

namespace kx {

void TvShopViewState::setShop(ShopScreenState* shop) {
    if (m_shop == shop)
        return;
    // Ends the link to the former shop; otherwise its changes would still be signalled here after
    // the swap.
    QObject::disconnect(m_follow);
    m_shop = shop;
    if (shop)
        m_follow = connect(shop, &ShopScreenState::changed, this, &TvShopViewState::changed);
    emit shopChanged();
    emit changed();
}

QString TvShopViewState::bodyView() const {
    if (!m_shop || !m_shop->shopEnabled())
        return QStringLiteral("off");
    if (m_shop->hasCatalogue())
        return QStringLiteral("catalogue");
    return m_shop->bodyView() == QLatin1String("error") ? QStringLiteral("error") : QStringLiteral("loading");
}

QString TvShopViewState::selectedKey() const {
    return m_shop ? m_shop->selectedKeyFor(m_selectedKey) : QString();
}

QVariantList TvShopViewState::sections() const {
    return m_shop ? m_shop->sectionsFor(selectedKey()) : QVariantList();
}

void TvShopViewState::selectTab(const QString& key) {
    // Before the first choice the optional is empty and equals no key, so choosing the tab already
    // shown by default is stored as well.
    if (m_selectedKey == key)
        return;
    m_selectedKey = key;
    emit changed();
}

int TvShopViewState::gridColumns(double width) const {
    return tvShopGridColumns(width);
}

void TvShopViewState::openItem(const QString& itemId, QQuickItem* tile) {
    spawnDetached(itemFlow(itemId, tile));
}

void TvShopViewState::openInventory(const QString& itemId, QQuickItem* tile) {
    spawnDetached(inventoryFlow(itemId, tile));
}

void TvShopViewState::openGear(const QVariantList& gear, const QString& name, QQuickItem* tile) {
    if (gear.isEmpty())
        return;
    QCoro::Task<> showing = showTvGearDialog(view(), gear, name, this, tile);
    spawnDetached(std::move(showing));
}

void TvShopViewState::openGearItem(const QString& image, const QString& title, QQuickItem* tile) {
    TvShopItemDialogOptions options;
    options.returnTo = tile;
    QCoro::Task<bool> showing = showTvShopItemDialog(view(), image, title, std::move(options));
    spawnDetached(std::move(showing));
}

QCoro::Task<> TvShopViewState::itemFlow(QString itemId, QPointer<QQuickItem> tile) {
    // The view may be destroyed while a dialog is open, so self is tested after each await before
    // any member is read; in the check below it has to come before m_shop.
    QPointer<TvShopViewState> self(this);
    if (!m_shop || m_shop->busyItemId() == itemId)
        co_return;
    const std::optional<ShopItem> item = m_shop->catalogueItem(itemId);
    if (!item)
        co_return;
    // Worked out once, before the dialog opens, and passed to onItem afterwards: the action run is
    // the one the user was shown, even if the balance has changed meanwhile.
    const ShopItemView shown = shopItemView(*item, m_shop->shownBalance());
    // Only buying and signing in get a button. For any other action the label stays empty and the
    // item's hint, if it has one, appears as the note instead.
    const bool primary = shown.action == ShopAction::buy || shown.action == ShopAction::login;
    TvShopItemDialogOptions options;
    options.description = item->description;
    options.details = shopItemDetails(*item);
    options.primaryLabel = primary ? shown.label : QString();
    options.note = primary ? QString() : shown.hint.value_or(QString());
    options.returnTo = tile;
    QCoro::Task<bool> asking = showTvShopItemDialog(view(), shopImageUrl(item->image, m_shop->siteBase()).value_or(QString()),
                                                    item->title, std::move(options));
    const bool chosen = co_await std::move(asking);
    if (!chosen || !self || !m_shop)
        co_return;
    QCoro::Task<> acting = m_shop->onItem(*item, shown);
    co_await std::move(acting);
    // The confirmation that came in between may have left focus nowhere.
    if (self && tile)
        tile->forceActiveFocus();
}

QCoro::Task<> TvShopViewState::inventoryFlow(QString itemId, QPointer<QQuickItem> tile) {
    QPointer<TvShopViewState> self(this);
    if (!m_shop || !m_shop->busyItemId().isEmpty())
        co_return;
    const std::optional<InventoryItem> item = m_shop->inventoryItem(itemId);
    if (!item)
        co_return;
    TvShopItemDialogOptions options;
    options.subtitle = item->equipped ? QStringLiteral("Đang hiện cạnh tên khi bình luận") : QStringLiteral("Đang ẩn");
    options.primaryLabel = item->equipped ? QStringLiteral("Tháo") : QStringLiteral("Mặc");
    options.returnTo = tile;
    QCoro::Task<bool> asking = showTvShopItemDialog(view(), shopImageUrl(item->image, m_shop->siteBase()).value_or(QString()),
                                                    item->title, std::move(options));
    const bool chosen = co_await std::move(asking);
    if (!chosen || !self || !m_shop)
        co_return;
    // Passes on the copy read before the dialog opened, the same one whose equipped flag chose
    // between "Tháo" and "Mặc".
    QCoro::Task<> toggling = m_shop->toggle(*item);
    co_await std::move(toggling);
    if (self && tile)
        tile->forceActiveFocus();
}

}  // namespace kx
