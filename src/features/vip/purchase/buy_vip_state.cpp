/*
 * Backs the buy-VIP page: it joins the plan snapshot, the purchase block, the shop switch and the
 * user's pick into the values QML reads. open() must come first, since it stores the container,
 * builds the countdown and subscribes; the callbacks then update Held and emit changed(). Both
 * purchase paths go through create(), which lets one order be created at a time. The phone path
 * then pushes the payment page and waits for its result, while the desktop path keeps the order in
 * Held and follows its payment state through followInline(). The selection is not stored as an
 * index but worked out again from the snapshot and the picked months.
 */
#include "features/vip/purchase/buy_vip_state.h"

#include "core/network/api_exception.h"
#include "features/vip/purchase/payment_controller.h"
#include "features/vip/purchase/payment_countdown.h"
#include "features/vip/purchase/payment_page_state.h"
#include "services/vip/purchase_providers.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>

namespace kx {

namespace {

// The months are kept beside the code so that the panel can tell whether the order belongs to the
// plan now selected.
struct InlineOrder {
    QString code;
    qint64 months = 0;
};

// Rethrows the stored error to learn its type. Gives nullopt when there is no error or when it is
// not an ApiException, so callers fall back to general texts.
std::optional<ApiException> buyVipServiceError(const AsyncValue<VipSnapshot>& snapshot) {
    if (!snapshot.hasError())
        return std::nullopt;
    try {
        snapshot.rethrow();
    } catch (const ApiException& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

std::optional<qsizetype> selectedPlanIndex(const QList<VipPlan>& plans, const QList<VipPlanView>& views,
                                           std::optional<qint64> picked) {
    if (views.isEmpty())
        return std::nullopt;
    // Takes the pick only if a view still offers it. With views of 1, 6 and 12 months and a pick
    // of 3, it stays empty and the initial plan decides; if that is 6, the result is index 1.
    std::optional<qint64> months;
    if (picked) {
        for (const VipPlanView& view : views) {
            if (view.months == *picked)
                months = picked;
        }
    }
    if (!months)
        months = initialPlanMonths(plans);
    for (qsizetype i = 0; i < views.size(); ++i) {
        if (months && views[i].months == *months)
            return i;
    }
    // Reached when the initial plan is missing or matches no view. The list is not empty here, so
    // index 0 exists.
    return 0;
}

struct BuyVipState::Held {
    // Not owned, and null until open(). Once it is set, the countdown exists too, which
    // followInline() relies on.
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    bool desktop = false;
    bool fromMovie = false;
    std::optional<AsyncValue<VipSnapshot>> snapshot;
    std::optional<PurchaseBlock> block;
    bool shop = false;
    // The months the user chose, empty until the first pick. It outlives a reload of the plans, so
    // the same choice is found again in the new list.
    std::optional<qint64> picked;
    bool busy = false;
    // The order created in the side panel. It is dropped when a plan with other months is picked.
    std::optional<InlineOrder> inlineOrder;
    PaymentViewState inlineState;
    std::unique_ptr<PaymentCountdown> countdown;
    std::vector<ProviderSubscription> subs;
    // Kept apart from subs because it is replaced with each followed order, while those last as
    // long as the page.
    ProviderSubscription inlineSub;
};

BuyVipState::BuyVipState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

BuyVipState::~BuyVipState() = default;

void BuyVipState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Later calls return at once, so the listeners and the countdown are set up a single time.
void BuyVipState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->countdown = std::make_unique<PaymentCountdown>(container.read(paymentSchedulerProvider),
                                                           container.read(paymentClockProvider));
    // Each tick passes on as changed(), which makes the page read inlineView() again with the new
    // remaining time.
    connect(m_held->countdown.get(), &PaymentCountdown::ticked, this, &BuyVipState::changed);
    m_held->subs.push_back(container.listen(
        buyVipStatusProvider,
        [this](const AsyncValue<VipSnapshot>& snapshot) {
            m_held->snapshot = snapshot;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        purchaseBlockProvider,
        [this](const std::optional<PurchaseBlock>& block) {
            m_held->block = block;
            emit changed();
        },
        true));
    m_held->subs.push_back(container.listen(
        shopEnabledProvider,
        [this](bool shop) {
            m_held->shop = shop;
            emit changed();
        },
        true));
}

void BuyVipState::retry() {
    if (m_held->container)
        m_held->container->invalidate(buyVipStatusProvider);
}

void BuyVipState::pick(int months) {
    bool changedAny = false;
    // An empty optional differs from every number, so the first pick always counts as a change,
    // even when it names the plan already selected by default.
    if (m_held->picked != months) {
        m_held->picked = months;
        changedAny = true;
    }
    // Compared with the order's own months, not with the old pick. With an order for 6 months,
    // picking 12 drops it and clears the panel, while picking 6 keeps it.
    if (m_held->inlineOrder && m_held->inlineOrder->months != months) {
        m_held->inlineOrder.reset();
        followInline(QString());
        changedAny = true;
    }
    if (changedAny)
        emit changed();
}

// Moves the panel to another order, or to none when the code is empty. The old subscription goes
// first, so that a late update of the previous order cannot land in the state cleared next.
void BuyVipState::followInline(const QString& code) {
    m_held->inlineSub.reset();
    m_held->inlineState = PaymentViewState{};
    if (!m_held->container)
        return;
    // Stops counting towards the previous order's expiry before the new order has reported its
    // own.
    m_held->countdown->setExpiry(std::nullopt);
    if (code.isEmpty())
        return;
    // Puts the code in the blank state, so it is there before the controller's first state
    // replaces the whole struct.
    m_held->inlineState.orderCode = code;
    m_held->inlineSub = m_held->container->listen(
        paymentControllerProvider(code),
        [this](const PaymentViewState& state) {
            m_held->inlineState = state;
            // Only a waiting payment counts down; in any other phase the expiry is removed.
            m_held->countdown->setExpiry(state.phase == PaymentPhase::waiting ? state.expiresAt : std::nullopt);
            emit changed();
        },
        true);
}

// Creates an order and gives it back, or nullopt when the page is not open, another creation is
// running, purchases are blocked or the call fails. Callers need no error handling of their own,
// as the failure is already shown here.
QCoro::Task<std::optional<PaymentCreateResult>> BuyVipState::create(VipPlanView view) {
    // The page may be destroyed while the coroutine is suspended. This pointer then turns null,
    // and it must be tested before any member is touched.
    QPointer<BuyVipState> self(this);
    if (!m_held->container || m_held->busy || m_held->block)
        co_return std::nullopt;
    ProviderContainer* container = m_held->container;
    // Set before the first suspension, so a second press finds it and creates no second order.
    m_held->busy = true;
    emit changed();
    try {
        QCoro::Task<PaymentCreateResult> creating =
            container->notifier(pendingPaymentProvider).create(int(view.months), view.linhthach);
        PaymentCreateResult order = co_await std::move(creating);
        if (self && screen().mounted()) {
            m_held->busy = false;
            emit changed();
        }
        // The order is returned even if the page has gone; the calling flow makes its own check
        // before using it.
        co_return order;
    } catch (...) {
        if (self && screen().mounted()) {
            // this-> is needed because the parameter view hides the member function of the same
            // name.
            showVipToast(this->view(), paymentCreateErrorMessage(std::current_exception()));
            m_held->busy = false;
            emit changed();
        }
    }
    co_return std::nullopt;
}

// The selected plan is copied into the flow, so a different pick made while the order is being
// created does not change what is bought.
void BuyVipState::buyPhone() {
    if (const std::optional<VipPlanView> view = selectedView(); view && !m_held->busy)
        kx::spawnDetached(buyPhoneFlow(*view));
}

QCoro::Task<> BuyVipState::buyPhoneFlow(VipPlanView view) {
    QPointer<BuyVipState> self(this);
    QCoro::Task<std::optional<PaymentCreateResult>> creating = create(std::move(view));
    const std::optional<PaymentCreateResult> order = co_await std::move(creating);
    // The wait in create() may have outlasted the page or the router, so both are tested again
    // before navigating.
    if (!order || !self || !screen().mounted() || !m_held->router)
        co_return;
    QCoro::Task<std::optional<QVariant>> paying = m_held->router->pushForResult(paymentPath(order->orderCode, m_held->fromMovie));
    const std::optional<QVariant> paid = co_await std::move(paying);
    if (!self || !screen().mounted())
        co_return;
    // Only a result that converts to true means paid. Closing the payment page without a result,
    // or with false, keeps the user here and reloads the plans and VIP status.
    if (paid && paid->toBool())
        leaveAfterPaid();
    else if (m_held->container)
        m_held->container->invalidate(buyVipStatusProvider);
}

void BuyVipState::buyInline() {
    if (const std::optional<VipPlanView> view = selectedView(); view && !m_held->busy)
        kx::spawnDetached(buyInlineFlow(*view));
}

QCoro::Task<> BuyVipState::buyInlineFlow(VipPlanView view) {
    QPointer<BuyVipState> self(this);
    // Saved now because view is moved into create() on the next step, and the months are needed
    // afterwards for the order.
    const qint64 months = view.months;
    QCoro::Task<std::optional<PaymentCreateResult>> creating = create(std::move(view));
    const std::optional<PaymentCreateResult> order = co_await std::move(creating);
    if (!order || !self || !screen().mounted())
        co_return;
    // Worked out before inlineOrder is overwritten below, since afterwards the codes would always
    // match.
    const bool sameCode = m_held->inlineOrder && m_held->inlineOrder->code == order->orderCode;
    m_held->inlineOrder = InlineOrder{order->orderCode, months};
    // When the same code comes back, the existing subscription stays and its controller is
    // invalidated to load again. A new code needs a new subscription.
    if (sameCode && m_held->container)
        m_held->container->invalidate(paymentControllerProvider(order->orderCode));
    else
        followInline(order->orderCode);
    emit changed();
}

void BuyVipState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/tai-khoan"));
}

// Differs from back() in the fallback: with no page beneath, it goes to "/" instead of the account
// page.
void BuyVipState::leaveAfterPaid() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/"));
}

// Does nothing unless the checkout is on offer, so the order's address is read only after
// inlineCheckoutShown() has agreed.
void BuyVipState::openCheckout() {
    if (!m_held->container || !inlineCheckoutShown())
        return;
    const QString address = m_held->inlineState.order->checkoutUrl.value_or(QString());
    const UrlLauncher opener = m_held->container->read(externalUrlOpenerProvider);
    QPointer<BuyVipState> self(this);
    // A result of false shows the toast if the page is still mounted; an exception ends here
    // without a message.
    kx::spawn(
        openCheckoutUrl(address, opener, m_held->container->read(paymentGatewayHostsProvider)),
        [self](bool opened) {
            if (!opened && self && self->screen().mounted())
                showVipToast(self->view(), QStringLiteral("Không mở được trang thanh toán."));
        },
        [](std::exception_ptr) {});
}

void BuyVipState::openShop() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/tu-bao-cac"));
}

bool BuyVipState::sideBySide(qreal contentWidth) const {
    return buyVipArrangement(contentWidth).sideBySide;
}

qreal BuyVipState::panelWidth(qreal contentWidth) const {
    return buyVipArrangement(contentWidth).panelWidth;
}

// Rebuilds the views on each call, so the answer follows the latest snapshot and pick. Empty until
// a snapshot has a value, or when it yields no views.
std::optional<VipPlanView> BuyVipState::selectedView() const {
    if (!m_held->snapshot || !m_held->snapshot->hasValue())
        return std::nullopt;
    const QList<VipPlan>& plans = m_held->snapshot->value().plans;
    const QList<VipPlanView> views = buildPlanViews(plans);
    const std::optional<qsizetype> index = selectedPlanIndex(plans, views, m_held->picked);
    if (!index)
        return std::nullopt;
    return views[*index];
}

// Combines the order's state, the time left and the selected plan's price. The inline getters
// share it, so their texts come from the same rules. The countdown is tested because QML may read
// this before open().
InlinePaymentView BuyVipState::inlineView() const {
    const std::optional<VipPlanView> selected = selectedView();
    return inlinePaymentView(m_held->inlineState, m_held->countdown ? m_held->countdown->remaining() : std::nullopt,
                             selected ? selected->priceText : QString());
}

bool BuyVipState::desktop() const {
    return m_held->desktop;
}

// Returns early on an unchanged value, so a binding that writes the same value again causes no
// needless changed().
void BuyVipState::setDesktop(bool desktop) {
    if (desktop == m_held->desktop)
        return;
    m_held->desktop = desktop;
    emit changed();
}

bool BuyVipState::fromMovie() const {
    return m_held->fromMovie;
}

void BuyVipState::setFromMovie(bool fromMovie) {
    if (fromMovie == m_held->fromMovie)
        return;
    m_held->fromMovie = fromMovie;
    emit changed();
}

// Picks the body in a fixed order: no snapshot is loading, a shown error comes next, then a
// missing value, and only then are the plans looked at. An error that showsError() does not report
// leaves the old plans on screen if there is a value.
QString BuyVipState::bodyView() const {
    const std::optional<AsyncValue<VipSnapshot>>& snapshot = m_held->snapshot;
    if (!snapshot)
        return QStringLiteral("loading");
    if (snapshot->showsError())
        return QStringLiteral("error");
    if (!snapshot->hasValue())
        return snapshot->hasError() ? QStringLiteral("error") : QStringLiteral("loading");
    return snapshot->value().plans.isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
}

QString BuyVipState::errorTitle() const {
    return errorIsNetwork() ? QStringLiteral("Không có kết nối mạng") : QStringLiteral("Không tải được gói VIP");
}

QString BuyVipState::errorMessage() const {
    if (!m_held->snapshot)
        return {};
    const std::optional<ApiException> error = buyVipServiceError(*m_held->snapshot);
    return error ? error->message() : QString();
}

bool BuyVipState::errorIsNetwork() const {
    if (!m_held->snapshot)
        return false;
    const std::optional<ApiException> error = buyVipServiceError(*m_held->snapshot);
    return error && error->isNetwork();
}

// True for any loading snapshot, including the first load, when there are no plans yet.
bool BuyVipState::reloading() const {
    return m_held->snapshot && m_held->snapshot->isLoading();
}

QString BuyVipState::statusHeadline() const {
    return m_held->snapshot && m_held->snapshot->hasValue() ? vipStatusText(m_held->snapshot->value()).headline : QString();
}

QString BuyVipState::statusDetail() const {
    return m_held->snapshot && m_held->snapshot->hasValue() ? vipStatusText(m_held->snapshot->value()).detail : QString();
}

bool BuyVipState::statusHighlight() const {
    return m_held->snapshot && m_held->snapshot->hasValue() && vipStatusText(m_held->snapshot->value()).highlight;
}

QVariantList BuyVipState::plans() const {
    QVariantList rows;
    if (!m_held->snapshot || !m_held->snapshot->hasValue())
        return rows;
    const QList<VipPlan>& plans = m_held->snapshot->value().plans;
    // The views are built once and used for both the index and the rows, so the index points into
    // the same list.
    const QList<VipPlanView> views = buildPlanViews(plans);
    const std::optional<qsizetype> selected = selectedPlanIndex(plans, views, m_held->picked);
    for (qsizetype i = 0; i < views.size(); ++i) {
        const VipPlanView& view = views[i];
        BuyVipPlanRow row;
        row.months = int(view.months);
        row.title = view.title;
        row.priceText = view.priceText;
        row.perMonthText = view.perMonthText;
        row.sublabel = view.sublabel;
        row.hint = view.hint;
        row.newExpiryText = view.newExpiryText;
        // Compares an optional with a number: an empty one equals no index, so no row would be
        // marked.
        row.selected = selected == i;
        row.spokenLabel = QStringLiteral("Gói ") + view.title + QStringLiteral(", ") + view.priceText;
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

// 0 stands for no selection, which inlineShown() then compares with the order's months.
int BuyVipState::selectedMonths() const {
    const std::optional<VipPlanView> view = selectedView();
    return view ? int(view->months) : 0;
}

QString BuyVipState::selectedTitle() const {
    const std::optional<VipPlanView> view = selectedView();
    return view ? view->title : QString();
}

QString BuyVipState::selectedPrice() const {
    const std::optional<VipPlanView> view = selectedView();
    return view ? view->priceText : QString();
}

// Desktop and phone have separate lists. The last line on each depends on the selected plan and is
// left out when the figure is not above 0: desktop gives a monthly amount, phone the plan's whole
// amount.
QStringList BuyVipState::perks() const {
    const std::optional<VipPlanView> view = selectedView();
    QStringList lines;
    if (m_held->desktop) {
        lines << QStringLiteral("Xem mọi phim bản 4K gốc, có HDR khi màn hình hỗ trợ")
              << QStringLiteral("Tải về xem không cần mạng trên máy tính, điện thoại, TV")
              << QStringLiteral("Dùng chung một gói cho 3 thiết bị: 1 điện thoại, 1 TV, 1 máy tính");
        if (view && m_held->snapshot && m_held->snapshot->hasValue()) {
            const qint64 monthly = monthlyLinhthach(buildPlanViews(m_held->snapshot->value().plans), *view);
            if (monthly > 0)
                lines << QStringLiteral("Mỗi tháng VIP được %1 linh thạch ở Tụ Bảo Các").arg(monthly);
        }
        return lines;
    }
    lines << QStringLiteral("Xem mọi phim bản 4K gốc") << QStringLiteral("Tải về xem offline trên điện thoại và Windows")
          << QStringLiteral("Xem trên Android TV") << QStringLiteral("Dùng trên 3 thiết bị: điện thoại, TV, máy tính");
    if (view && view->linhthach > 0)
        lines << QStringLiteral("Tặng %1 linh thạch dùng ở Tụ Bảo Các").arg(view->linhthach);
    return lines;
}

QString BuyVipState::payLabel() const {
    return QStringLiteral("Thanh toán ") + selectedPrice() + QStringLiteral(" bằng QR");
}

// create() tests the same block, so a purchase started in spite of it ends without an order.
bool BuyVipState::blocked() const {
    return m_held->block.has_value();
}

QString BuyVipState::introText() const {
    if (blocked())
        return purchaseBlockedNote();
    return QStringLiteral("Bấm \"Tạo mã QR\" để hiện mã chuyển khoản.");
}

bool BuyVipState::busy() const {
    return m_held->busy;
}

// Ties the panel to the selection: an order for 6 months shows only while the 6-month plan is
// selected. This matters when a reloaded plan list moves the selection without a call to pick().
bool BuyVipState::inlineShown() const {
    return m_held->inlineOrder && m_held->inlineOrder->months == selectedMonths();
}

QString BuyVipState::inlineCode() const {
    return m_held->inlineOrder ? m_held->inlineOrder->code : QString();
}

// Also requires inlineShown(), so a paid order is not announced under a different plan.
bool BuyVipState::inlinePaid() const {
    return inlineShown() && m_held->inlineState.phase == PaymentPhase::paid;
}

bool BuyVipState::inlineShowQr() const {
    return inlineView().showQr;
}

QString BuyVipState::inlinePayload() const {
    return orderQrPayload(m_held->inlineState);
}

QString BuyVipState::inlineStatus() const {
    return inlineView().statusLine;
}

QString BuyVipState::inlinePrice() const {
    return inlineView().priceText;
}

QString BuyVipState::inlinePlaceholder() const {
    return inlineView().placeholderText;
}

QString BuyVipState::inlinePurposeLine() const {
    return inlineView().purposeLine;
}

bool BuyVipState::inlineCheckoutShown() const {
    // Without a payment gateway in the build there is no checkout page to offer.
    return inlineView().checkoutShown && m_held->container &&
           !m_held->container->read(paymentGatewayHostsProvider).isEmpty();
}

// Uses the months in the order's payment state, not the selected plan, so the text describes what
// was paid for.
QString BuyVipState::paidThanks() const {
    return paidThanksText(m_held->inlineState.months);
}

QVariantList BuyVipState::paidRows() const {
    return vipInfoRowsVariant(paidInfoRows(m_held->inlineState));
}

// The wording depends on whether the page was entered from a movie, as set through fromMovie.
QString BuyVipState::doneLabel() const {
    return paidDoneLabel(m_held->fromMovie);
}

bool BuyVipState::shopShown() const {
    return m_held->shop;
}

}  // namespace kx
