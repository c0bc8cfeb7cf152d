/*
 * Drives the shop page from opening to purchase. open() subscribes to four providers whose
 * callbacks copy the value into Held and emit changed(); the getters then derive their answers
 * afresh from Held, the remembered tab and the busy item. Presses start detached coroutines that
 * work on a copy of the item, call the repository and toast the outcome. A success invalidates the
 * providers, so new data returns through the same subscriptions rather than being patched in.
 * Since the page may be destroyed while a coroutine waits, each one checks a QPointer to the state
 * after resuming, before touching members.
 */
#include "features/shop/shop_screen.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/session/signed_in_user_id.h"
#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/shop_repository.h"
#include "services/shop/leaderboard.h"
#include "services/shop/ranking_error_block.h"
#include "services/shop/shop_image_url.h"
#include "services/shop/shop_providers.h"
#include "features/shop/tv/tv_shop_confirm.h"
#include "services/vip/purchase_providers.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "core/layout/current_layout.h"
#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

namespace kx {

namespace {

constexpr int shopToastMs = 4000;

// Depth first, a category's own items before its children's, at any depth; shopSections goes one
// level down only. The pointer leads into the given list and is valid only while that list is
// unchanged, which is why catalogueItem copies at once.
const ShopItem* findShopItem(const QList<ShopCategory>& categories, const QString& id) {
    for (const ShopCategory& category : categories) {
        for (const ShopItem& item : category.items) {
            if (item.id == id)
                return &item;
        }
        if (const ShopItem* found = findShopItem(category.children, id))
            return found;
    }
    return nullptr;
}

}  // namespace

// Judged by the realm's text, not by requiredTuvi. A text of spaces alone counts as no
// requirement.
bool shopItemHasRequirement(const ShopItem& item) {
    return !item.requiredRealm.trimmed().isEmpty();
}

QVariantList shopItemDetails(const ShopItem& item) {
    QVariantList details{QVariantMap{{QStringLiteral("label"), QStringLiteral("Linh thạch")},
                                     {QStringLiteral("value"), formatThousands(item.price)}}};
    // An item anyone may buy has no requirement line, rather than an empty one.
    if (shopItemHasRequirement(item))
        details.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Yêu cầu tu vi")},
                                   {QStringLiteral("value"), item.requiredRealm}});
    return details;
}

// What open() fills in and the callbacks keep current. The subscriptions live here too, so they
// last as long as the page's state.
struct ShopScreenState::Held {
    // Borrowed, not owned. Null means open() has not run yet, and the actions that need it do
    // nothing.
    ProviderContainer* container = nullptr;
    // Becomes null by itself when the router is destroyed, which turns the navigation methods into
    // no-ops.
    QPointer<Router> router;
    ProviderSubscription shopSwitchSub;
    ProviderSubscription userSub;
    ProviderSubscription catalogSub;
    ProviderSubscription meSub;
    bool shopEnabled = false;
    std::optional<QString> userId;
    // Empty until the provider first delivers; after that the AsyncValue itself tells loading,
    // error and data apart.
    std::optional<AsyncValue<ShopCatalog>> catalog;
    // Whose catalogue was last settled: a reload for another user shows loading.
    std::optional<std::optional<QString>> catalogUser;
    // Three layers: no delivery yet, then loading, error or data, then data that may hold no shop
    // state. me() peels them all, so other code should go through it.
    std::optional<AsyncValue<std::optional<ShopMe>>> me;
    ShopPrompts prompts;
    // The site the pictures are relative to, read once when the page opens.
    QString siteBase;
};

ShopScreenState::ShopScreenState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

ShopScreenState::~ShopScreenState() = default;

void ShopScreenState::open() {
    const ScreenContext context = screen();
    // Without a container nothing is marked as opened, so a later call can still succeed.
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void ShopScreenState::open(ProviderContainer& container, Router* router) {
    Held& held = *m_held;
    // Only the first call counts. Subscribing again would replace the running subscriptions, and
    // another container passed later is ignored.
    if (held.container)
        return;
    held.container = &container;
    held.router = router;
    held.siteBase = container.read(apiBaseResolverProvider)();
    held.shopSwitchSub = container.listen(
        shopEnabledProvider,
        [this](const bool& enabled) {
            m_held->shopEnabled = enabled;
            emit changed();
        },
        true);
    // Set up before the catalogue's subscription because that callback reads userId; in the other
    // order a settled catalogue could be filed under no user.
    held.userSub = container.listen(
        signedInUserIdProvider,
        [this](const std::optional<QString>& id) {
            m_held->userId = id;
            emit changed();
        },
        true);
    held.catalogSub = container.listen(
        shopCatalogProvider,
        [this](const AsyncValue<ShopCatalog>& value) {
            m_held->catalog = value;
            // Data and error both count as settled. During a reload the user of the previous
            // result stays recorded.
            if (!value.isLoading())
                m_held->catalogUser = m_held->userId;
            emit changed();
        },
        true);
    held.meSub = container.listen(
        shopMeProvider,
        [this](const AsyncValue<std::optional<ShopMe>>& value) {
            m_held->me = value;
            emit changed();
        },
        true);
}

// Replaces the dialog and the toast. A member left unset falls back to the real one in confirm()
// or toast().
void ShopScreenState::setPrompts(ShopPrompts prompts) {
    m_held->prompts = std::move(prompts);
}

bool ShopScreenState::shopEnabled() const {
    return m_held->shopEnabled;
}

bool ShopScreenState::signedIn() const {
    return m_held->userId.has_value();
}

QString ShopScreenState::bodyView() const {
    const Held& held = *m_held;
    if (!held.catalog)
        return QStringLiteral("loading");
    const AsyncValue<ShopCatalog>& catalog = *held.catalog;
    if (catalog.isLoading() && held.catalogUser != held.userId)
        return QStringLiteral("loading");
    // Asked before hasValue(), so when the value reports an error to show, the error wins over any
    // data held beside it.
    if (catalog.showsError())
        return QStringLiteral("error");
    return catalog.hasValue() ? QStringLiteral("catalogue") : QStringLiteral("loading");
}

QString ShopScreenState::errorTitle() const {
    // A null error goes in when no catalogue has been delivered yet. The title, message and
    // network getters each build the block anew, so they agree as long as the catalogue does not
    // change between reads.
    return rankingErrorBlock(m_held->catalog ? m_held->catalog->errorPtr() : nullptr,
                             QStringLiteral("Không tải được Tụ Bảo Các"))
        .title;
}

QString ShopScreenState::errorMessage() const {
    return rankingErrorBlock(m_held->catalog ? m_held->catalog->errorPtr() : nullptr, {}).message;
}

bool ShopScreenState::errorNetwork() const {
    return rankingErrorBlock(m_held->catalog ? m_held->catalog->errorPtr() : nullptr, {}).network;
}

QVariantList ShopScreenState::tabs() const {
    // A null catalogue is fine here: shopTabs then returns the fixed tabs, so the tab bar is
    // filled before the catalogue arrives.
    const ShopCatalog* catalog = m_held->catalog && m_held->catalog->hasValue() ? &m_held->catalog->value() : nullptr;
    QVariantList list;
    for (const ShopTab& tab : shopTabs(catalog, signedIn()))
        list.append(QVariantMap{{QStringLiteral("key"), tab.key}, {QStringLiteral("label"), tab.label}});
    return list;
}

// m_selectedKey is only the remembered wish and may name a tab that is gone. It is resolved on
// every read and never overwritten, so a user who signs out on the inventory tab sees the first
// tab, and the inventory again after signing in.
QString ShopScreenState::selectedKey() const {
    return selectedKeyFor(m_selectedKey);
}

QString ShopScreenState::selectedKeyFor(const std::optional<QString>& remembered) const {
    const ShopCatalog* catalog = m_held->catalog && m_held->catalog->hasValue() ? &m_held->catalog->value() : nullptr;
    return selectedShopTab(shopTabs(catalog, signedIn()), remembered);
}

bool ShopScreenState::hasCatalogue() const {
    return m_held->catalog && m_held->catalog->hasValue();
}

QString ShopScreenState::siteBase() const {
    return m_held->siteBase;
}

// Returns a copy, because the coroutine that receives it outlasts this catalogue: a refresh
// replaces the list while a purchase is still waiting.
std::optional<ShopItem> ShopScreenState::catalogueItem(const QString& id) const {
    if (!hasCatalogue())
        return std::nullopt;
    if (const ShopItem* item = findShopItem(m_held->catalog->value().categories, id))
        return *item;
    return std::nullopt;
}

std::optional<InventoryItem> ShopScreenState::inventoryItem(const QString& id) const {
    if (const ShopMe* shown = me()) {
        for (const InventoryItem& item : shown->inventory) {
            if (item.id == id)
                return item;
        }
    }
    return std::nullopt;
}

// The sign-in test comes first, so state still held from a signed-in user is not shown after
// signing out. The pointer leads into Held and goes stale with the next delivery; do not keep it
// across a co_await.
const ShopMe* ShopScreenState::me() const {
    if (!signedIn() || !m_held->me || !m_held->me->hasValue() || !m_held->me->value())
        return nullptr;
    return &*m_held->me->value();
}

QString ShopScreenState::statusView() const {
    if (!signedIn())
        return QStringLiteral("login");
    if (me())
        return QStringLiteral("cards");
    // Reached signed in but without shop state. An error, or an answer holding no state, gives
    // "none".
    return !m_held->me || m_held->me->isLoading() ? QStringLiteral("skeleton") : QStringLiteral("none");
}

QVariantMap ShopScreenState::status() const {
    const ShopMe* shown = me();
    if (!shown)
        return {};
    return {{QStringLiteral("realm"), shown->realm.name},
            {QStringLiteral("progress"), realmProgressText(shown->tuvi, shown->realm)},
            {QStringLiteral("fill"), realmProgressFraction(shown->realm)},
            {QStringLiteral("stones"), formatThousands(shown->linhthach)}};
}

std::optional<ShopBalance> ShopScreenState::shownBalance() const {
    const ShopCatalog* catalog = m_held->catalog && m_held->catalog->hasValue() ? &m_held->catalog->value() : nullptr;
    const ShopMe* shown = me();
    // While the user's state is still loading, me() is null and the cards are judged by the
    // catalogue's own balance.
    return shopShownBalance(signedIn(), shown ? std::optional<ShopMe>(*shown) : std::nullopt, catalog);
}

QList<ShopSection> ShopScreenState::selectedSections() const {
    if (!m_held->catalog || !m_held->catalog->hasValue())
        return {};
    return shopSectionsForKey(m_held->catalog->value(), selectedKey());
}

QVariantList ShopScreenState::sections() const {
    return sectionsFor(selectedKey());
}

// Takes any key, so a view can fill a tab that is not the selected one. The balance is read once,
// so all cards of the list are judged against the same amounts.
QVariantList ShopScreenState::sectionsFor(const QString& key) const {
    const std::optional<ShopBalance> balance = shownBalance();
    QVariantList list;
    if (!hasCatalogue())
        return list;
    for (const ShopSection& section : shopSectionsForKey(m_held->catalog->value(), key)) {
        QVariantList items;
        for (const ShopItem& item : section.items) {
            // The press handler judges the item again with the same function, so the card and its
            // action follow one rule.
            const ShopItemView view = shopItemView(item, balance);
            // The key names are what the views read; renaming one here means renaming it there.
            // With no busy item the optional is empty and equals no id, so "busy" is false
            // throughout.
            items.append(QVariantMap{
                {QStringLiteral("id"), item.id},
                {QStringLiteral("title"), item.title},
                {QStringLiteral("description"), item.description},
                {QStringLiteral("image"), shopImageUrl(item.image, m_held->siteBase).value_or(QString())},
                {QStringLiteral("price"), formatThousands(item.price)},
                {QStringLiteral("realm"), item.requiredRealm},
                {QStringLiteral("hasRequirement"), shopItemHasRequirement(item)},
                {QStringLiteral("label"), view.label},
                {QStringLiteral("action"), shopActionName(view.action)},
                {QStringLiteral("enoughStone"), view.enoughStone},
                {QStringLiteral("enoughTuvi"), view.enoughTuvi},
                {QStringLiteral("busy"), m_busyItemId == item.id},
                {QStringLiteral("details"), shopItemDetails(item)},
            });
        }
        // An untitled section reaches the view as an empty title.
        list.append(QVariantMap{{QStringLiteral("title"), section.title.value_or(QString())},
                                {QStringLiteral("items"), items}});
    }
    return list;
}

QString ShopScreenState::inventoryView() const {
    // Loaded state comes first, so a list already held stays up even if a later reload reports an
    // error. Without it, everything but an error reads as "loading", including being signed out.
    if (const ShopMe* shown = me())
        return shown->inventory.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
    return m_held->me && m_held->me->showsError() ? QStringLiteral("error") : QStringLiteral("loading");
}

QString ShopScreenState::inventoryErrorMessage() const {
    return rankingErrorBlock(m_held->me ? m_held->me->errorPtr() : nullptr, {}).message;
}

QVariantList ShopScreenState::inventoryRows() const {
    QVariantList rows;
    const ShopMe* shown = me();
    if (!shown)
        return rows;
    for (const InventoryItem& item : shown->inventory) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), item.id},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("image"), shopImageUrl(item.image, m_held->siteBase).value_or(QString())},
            {QStringLiteral("equipped"), item.equipped},
            {QStringLiteral("stateText"), item.equipped ? QStringLiteral("Đang hiện cạnh tên khi bình luận")
                                                        : QStringLiteral("Đang ẩn")},
            {QStringLiteral("busy"), m_busyItemId == item.id},
        });
    }
    return rows;
}

void ShopScreenState::selectTab(const QString& key) {
    // Compared with the remembered key, not the resolved one: choosing the first tab while it
    // shows by default still stores it.
    if (m_selectedKey == key)
        return;
    m_selectedKey = key;
    emit changed();
}

void ShopScreenState::swipeEnded(double velocity) {
    const std::optional<bool> forward = swipeForward(velocity);
    if (!forward)
        return;
    QStringList keys;
    for (const QVariant& tab : tabs())
        keys.append(tab.toMap().value(QStringLiteral("key")).toString());
    // Starts from the resolved key, so a swipe works before any tab was chosen. With keys a, b, c
    // and a showing, -600 moves to b, while 600 finds no neighbour and changes nothing.
    if (const std::optional<QString> next = adjacentShopTab(keys, selectedKey(), *forward))
        selectTab(*next);
}

void ShopScreenState::pressItem(const QString& itemId) {
    // The offer is worked out at the moment of the press, from the balance held then. An id no
    // longer in the catalogue is ignored.
    if (const std::optional<ShopItem> item = catalogueItem(itemId))
        spawnDetached(onItem(*item, shopItemView(*item, shownBalance())));
}

void ShopScreenState::toggleItem(const QString& itemId) {
    if (const std::optional<InventoryItem> item = inventoryItem(itemId))
        spawnDetached(toggle(*item));
}

void ShopScreenState::refresh() {
    if (!m_held->container)
        return;
    // Both are dropped together: the cards come from the catalogue, but the balance and inventory
    // come from the user's state.
    m_held->container->invalidate(shopCatalogProvider);
    m_held->container->invalidate(shopMeProvider);
}

void ShopScreenState::retryInventory() {
    if (m_held->container)
        m_held->container->invalidate(shopMeProvider);
}

void ShopScreenState::signIn() {
    if (m_held->router)
        m_held->router->push(QStringLiteral("/dang-nhap"));
}

void ShopScreenState::donate() {
    if (m_held->router)
        m_held->router->push(QStringLiteral("/donate"));
}

void ShopScreenState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

// Prompts set from outside win, then the TV dialog, then the common one. All three arguments are
// QStrings and showKxConfirmDialog takes them in the reverse order, so a mix-up would compile
// without complaint.
QCoro::Task<bool> ShopScreenState::confirm(QString confirmLabel, QString message, QString title) {
    if (m_held->prompts.confirm)
        return m_held->prompts.confirm(std::move(confirmLabel), std::move(message), std::move(title));
    if (view() && kxLayoutOf(view()) == AppLayout::tv)
        return showTvShopConfirm(view(), std::move(confirmLabel), std::move(message), std::move(title));
    return showKxConfirmDialog(view(), std::move(title), std::move(message), std::move(confirmLabel));
}

void ShopScreenState::toast(const QString& text) {
    if (m_held->prompts.toast) {
        m_held->prompts.toast(text);
        return;
    }
    // With no messenger for this view the text is dropped.
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(view())) {
        snacks->hideCurrent();
        snacks->show(text, shopToastMs);
    }
}

// The one busy slot is shared by buying and toggling, and drives the "busy" flag of cards and
// inventory rows alike.
void ShopScreenState::setBusy(std::optional<QString> id) {
    if (m_busyItemId == id)
        return;
    m_busyItemId = std::move(id);
    emit changed();
}

namespace {

// What a flow that failed in a way the service did not mean (an unreadable answer is
// the service's; this is anything else) tells the user.
const QString shopGenericFailure = QStringLiteral("Có lỗi xảy ra, thử lại sau.");

}  // namespace

// Item and view are taken by value: they then live in the coroutine's frame, while references to
// the caller's temporaries would dangle after the first suspension.
QCoro::Task<> ShopScreenState::onItem(ShopItem item, ShopItemView view) {
    QPointer<ShopScreenState> self(this);
    switch (view.action) {
    case ShopAction::login:
        signIn();
        co_return;
    case ShopAction::buy: {
        // While any item is busy a buy press is ignored silently, before a dialog opens.
        if (m_busyItemId)
            co_return;
        const QString verb = item.isEquippable() ? QStringLiteral("Luyện hóa") : QStringLiteral("Sử dụng");
        QCoro::Task<bool> asking =
            confirm(QStringLiteral("Xác nhận"), QStringLiteral("Tốn %1 linh thạch.").arg(formatThousands(item.price)),
                    verb + u' ' + item.title + u'?');
        const bool confirmed = co_await std::move(asking);
        // The page may have closed while the dialog was up; self is then null and nothing is
        // bought.
        if (confirmed && self) {
            // Started in a statement of its own: inside a co_await expression g++ 12
            // destroys the call's temporaries (the item given by value) twice.
            QCoro::Task<> buying = buy(std::move(item));
            co_await std::move(buying);
        }
        co_return;
    }
    // No request is sent for these; the press only explains itself through the hint.
    case ShopAction::owned:
    case ShopAction::blocked:
    case ShopAction::needStone:
    case ShopAction::needTuvi:
        break;
    }
    if (view.hint)
        toast(*view.hint);
}

// Does not test the busy slot, as onItem does that before asking. Failures are only recorded in
// the handlers and dealt with after the try block, because C++ forbids co_await inside a handler
// and the conflict case has to wait for a dialog.
QCoro::Task<> ShopScreenState::buy(ShopItem item) {
    QPointer<ShopScreenState> self(this);
    if (!m_held->container)
        co_return;
    setBusy(item.id);
    std::optional<ApiException> refusal;
    // Any other failure ends here, not in the event loop: the busy item is cleared and
    // the generic text shown. (No rethrow from a handler: g++ 12 mishandles it here.)
    bool broke = false;
    try {
        // The local shared_ptr keeps the repository alive until the request ends, even if the
        // container lets go of it.
        std::shared_ptr<ShopRepository> repository = m_held->container->read(shopRepositoryProvider);
        QCoro::Task<ShopBuyResult> buying = repository->buy(item.id);
        const ShopBuyResult result = co_await std::move(buying);
        // Must precede toast() and refresh(), which use members. The purchase itself has gone
        // through by then; only its feedback is skipped.
        if (!self)
            co_return;
        toast(result.message.isEmpty() ? QStringLiteral("Đã mua ") + item.title + u'.' : result.message);
        refresh();
        // The purchase changed the user's own row (gear, tu vi): the kept list is stale.
        m_held->container->invalidate(leaderboardProvider);
    } catch (const ApiException& error) {
        refusal = error;
    } catch (...) {
        broke = true;
    }
    if (!self)
        co_return;
    // Cleared only if the slot still names this item, so another item's mark is left alone. It
    // happens before any dialog below, so the card is not busy while the question waits.
    if (m_busyItemId == item.id)
        setBusy(std::nullopt);
    if (broke) {
        toast(shopGenericFailure);
        co_return;
    }
    if (!refusal)
        co_return;
    const QString code = refusal->code();
    // Agreeing runs the whole purchase again with the same item, including the busy mark, and
    // another conflict asks again. Declining ends without a toast.
    if (code == QLatin1String("CONFLICT")) {
        QCoro::Task<bool> asking =
            confirm(QStringLiteral("Thử lại"), shopErrorMessage(*refusal), QStringLiteral("Giao dịch bị trùng"));
        const bool again = co_await std::move(asking);
        if (again && self) {
            QCoro::Task<> retrying = buy(std::move(item));
            co_await std::move(retrying);
        }
        co_return;
    }
    toast(shopErrorMessage(*refusal));
    // These refusals show that the page's data lags behind the service, so it is reloaded and the
    // card changes its offer. The prefix covers both NOT_ENOUGH_LINHTHACH and NOT_ENOUGH_TUVI;
    // other codes leave the data alone.
    if (code == QLatin1String("ALREADY_OWNED") || code.startsWith(QLatin1String("NOT_ENOUGH")))
        refresh();
}

// Puts an item on or takes it off without asking first. Does nothing while any item is busy.
QCoro::Task<> ShopScreenState::toggle(InventoryItem item) {
    QPointer<ShopScreenState> self(this);
    if (m_busyItemId || !m_held->container)
        co_return;
    setBusy(item.id);
    std::optional<ApiException> refusal;
    bool broke = false;
    try {
        std::shared_ptr<ShopRepository> repository = m_held->container->read(shopRepositoryProvider);
        // Asks for the opposite of the copied state: an item worn at the press sends false, and
        // the toast then says it was taken off.
        QCoro::Task<bool> wearing = repository->use(item.id, !item.equipped);
        co_await std::move(wearing);
        if (!self)
            co_return;
        toast((item.equipped ? QStringLiteral("Đã tháo ") : QStringLiteral("Đã mặc ")) + item.title + u'.');
        refresh();
    } catch (const ApiException& error) {
        refusal = error;
    } catch (...) {
        broke = true;
    }
    // Covers the failure paths, which skip the check inside the try block.
    if (!self)
        co_return;
    setBusy(std::nullopt);
    if (broke)
        toast(shopGenericFailure);
    else if (refusal)
        toast(shopErrorMessage(*refusal));
}

}  // namespace kx
