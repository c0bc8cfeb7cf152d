/*
 * Backs the payment page by merging the order controller's state, the purchase block, the shop
 * switch and a countdown into one set of properties. The order code must be set before open, which
 * subscribes to these sources; each update or tick then emits changed, and the getters work out
 * their values again from the held state. User actions check their preconditions first and run as
 * detached coroutines. Those guard themselves with a QPointer and the screen's mounted state,
 * because the page can go away while they wait.
 */
#include "features/vip/purchase/payment_page_state.h"

#include "features/vip/purchase/payment_countdown.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>

#include <algorithm>

namespace kx {

namespace {

// This code decides the title, the message, the button label and what the button does, so the four
// stay in step by sharing this test.
bool paymentErrorNotFound(const std::optional<ApiException>& error) {
    return error && error->code() == QLatin1String("NOT_FOUND");
}

bool paymentErrorNetwork(const std::optional<ApiException>& error) {
    return error && (error->code() == QLatin1String("NETWORK") || error->code() == QLatin1String("TIMEOUT"));
}

QString phaseName(PaymentPhase phase) {
    switch (phase) {
    case PaymentPhase::loading:
        return QStringLiteral("loading");
    case PaymentPhase::waiting:
        return QStringLiteral("waiting");
    case PaymentPhase::paid:
        return QStringLiteral("paid");
    case PaymentPhase::closed:
        return QStringLiteral("closed");
    case PaymentPhase::error:
        return QStringLiteral("error");
    }
    return {};
}

}  // namespace

// Wraps each row in a QVariant, in the same order, so that the list can be handed to QML.
QVariantList vipInfoRowsVariant(const QList<VipInfoRowView>& rows) {
    QVariantList list;
    for (const VipInfoRowView& row : rows)
        list.append(QVariant::fromValue(row));
    return list;
}

// The page's data behind a pointer. A null container means the page has not been opened. Members
// are destroyed in reverse order, so subs, being last, goes before the countdown and state that
// its callbacks use; keep it last.
struct PaymentPageState::Held {
    ProviderContainer* container = nullptr;
    // Turns null by itself when the router is destroyed, so each use tests it first.
    QPointer<Router> router;
    QString orderCode;
    bool fromMovie = false;
    bool desktop = false;
    PaymentViewState state;
    std::optional<PurchaseBlock> block;
    bool shop = false;
    bool recreating = false;
    bool saving = false;
    std::unique_ptr<PaymentCountdown> countdown;
    std::vector<ProviderSubscription> subs;
};

PaymentPageState::PaymentPageState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Has to be defined where Held is a complete type, since the unique_ptr deletes it here.
PaymentPageState::~PaymentPageState() = default;

void PaymentPageState::open() {
    const ScreenContext context = screen();
    // With no container available nothing changes, and open can be called again later.
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void PaymentPageState::open(ProviderContainer& container, Router* router) {
    // Only the first call has an effect, so the subscriptions are never doubled.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    // Created before the controller subscription below, whose callback hands it the expiry.
    m_held->countdown = std::make_unique<PaymentCountdown>(container.read(paymentSchedulerProvider),
                                                           container.read(paymentClockProvider));
    // The texts that depend on the time left are not stored, so each tick only has to announce a
    // change for the view to read them again.
    connect(m_held->countdown.get(), &PaymentCountdown::ticked, this, &PaymentPageState::changed);
    m_held->state.orderCode = m_held->orderCode;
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
    m_held->subs.push_back(container.listen(
        paymentControllerProvider(m_held->orderCode),
        [this](const PaymentViewState& state) {
            m_held->state = state;
            // Only a waiting order counts down. In any other phase the empty expiry stops the
            // ticking, and remaining() then gives none.
            m_held->countdown->setExpiry(state.phase == PaymentPhase::waiting ? state.expiresAt : std::nullopt);
            emit changed();
        },
        true));
}

void PaymentPageState::runErrorAction() {
    if (!m_held->container)
        return;
    // Retrying cannot help with an order that does not exist, so this case leads to the plan page.
    // Other errors go to the controller's retry, which ignores the call unless it is in the error
    // phase.
    if (paymentErrorNotFound(m_held->state.error)) {
        if (m_held->router)
            m_held->router->go(QStringLiteral("/mua-vip"));
        return;
    }
    kx::spawnDetached(m_held->container->notifier(paymentControllerProvider(m_held->orderCode)).retry());
}

void PaymentPageState::recreate() {
    // The recreating mark keeps a second tap from creating another order while the first is under
    // way, and a purchase block rules out creating one at all.
    if (!m_held->container || m_held->recreating || m_held->block)
        return;
    kx::spawnDetached(recreateFlow(m_held->state.months));
}

QCoro::Task<> PaymentPageState::recreateFlow(qint64 months) {
    QPointer<PaymentPageState> self(this);
    // Months stay 0 until an answer names them. Without a length there is nothing to order again,
    // so the user picks a plan instead.
    if (months < 1) {
        if (m_held->router)
            m_held->router->go(QStringLiteral("/mua-vip"));
        co_return;
    }
    ProviderContainer* container = m_held->container;
    m_held->recreating = true;
    emit changed();
    try {
        QCoro::Task<PaymentCreateResult> creating = container->notifier(pendingPaymentProvider).create(int(months));
        const PaymentCreateResult order = co_await std::move(creating);
        // The self test has to come first: after the await this object may be gone, and screen()
        // would then be called on a destroyed page.
        if (!self || !screen().mounted())
            co_return;
        // If the same code comes back, this page is already on the right route, so its controller
        // is invalidated to start over. A different code gets its own page in place of this one,
        // keeping the fromMovie flag in the path.
        if (order.orderCode == m_held->orderCode)
            container->invalidate(paymentControllerProvider(m_held->orderCode));
        else if (m_held->router)
            m_held->router->replace(paymentPath(order.orderCode, m_held->fromMovie));
    } catch (...) {
        if (self && screen().mounted())
            showVipToast(view(), paymentCreateErrorMessage(std::current_exception()), m_toastClearance);
    }
    // Tested again because replacing the route above may already have taken this page down.
    if (self && screen().mounted()) {
        m_held->recreating = false;
        emit changed();
    }
}

void PaymentPageState::saveQr() {
    if (!m_held->container || m_held->saving || !showQr())
        return;
    // The payload is taken now and passed by value, so a state change during the save does not
    // alter what is saved.
    kx::spawnDetached(saveFlow(qrPayload()));
}

QCoro::Task<> PaymentPageState::saveFlow(QString payload) {
    QPointer<PaymentPageState> self(this);
    const QrImageSaver saver = m_held->container->read(qrImageSaverProvider);
    m_held->saving = true;
    emit changed();
    // A saver that throws ends up as failed too, so the switch below covers every way the save can
    // end.
    QrSaveOutcome outcome = QrSaveOutcome::failed;
    try {
        QCoro::Task<QrSaveOutcome> saving = saver(payload, QStringLiteral("korvanta-qr-") + m_held->orderCode);
        outcome = co_await std::move(saving);
    } catch (...) {
        outcome = QrSaveOutcome::failed;
    }
    if (!self || !screen().mounted())
        co_return;
    switch (outcome) {
    case QrSaveOutcome::saved:
        showVipToast(view(), QStringLiteral("Đã lưu ảnh mã QR."), m_toastClearance);
        break;
    // Cancelling was the user's own choice, so no toast is shown.
    case QrSaveOutcome::cancelled:
        break;
    case QrSaveOutcome::failed:
        showVipToast(view(), QStringLiteral("Không lưu được ảnh mã QR. Kiểm tra quyền lưu ảnh rồi thử lại."), m_toastClearance);
        break;
    case QrSaveOutcome::unsupported:
        showVipToast(view(), QStringLiteral("Thiết bị này chưa hỗ trợ lưu ảnh."), m_toastClearance);
        break;
    }
    m_held->saving = false;
    emit changed();
}

void PaymentPageState::openCheckout() {
    // Both conditions are needed: the gateway host list must not be empty, and the current state
    // must allow opening the page.
    if (!m_held->container || !checkoutOffered() || !canOpenCheckout())
        return;
    kx::spawnDetached(checkoutFlow(m_held->state.order->checkoutUrl.value_or(QString())));
}

QCoro::Task<> PaymentPageState::checkoutFlow(QString address) {
    QPointer<PaymentPageState> self(this);
    QCoro::Task<bool> opening = openCheckoutUrl(address, m_held->container->read(externalUrlOpenerProvider),
                                                m_held->container->read(paymentGatewayHostsProvider));
    const bool opened = co_await std::move(opening);
    // Only a failure is reported; a page that opened speaks for itself.
    if (!opened && self && screen().mounted())
        showVipToast(view(), QStringLiteral("Không mở được trang thanh toán."), m_toastClearance);
}

// An empty purpose or an unknown key copies nothing and shows no toast.
void PaymentPageState::copy(const QString& what) {
    if (what == QLatin1String("order"))
        copyWithToast(view(), m_held->orderCode, QStringLiteral("Đã chép mã đơn."), m_toastClearance);
    else if (what == QLatin1String("purpose") && !body().purpose.isEmpty())
        copyWithToast(view(), body().purpose, QStringLiteral("Đã chép nội dung chuyển khoản."), m_toastClearance);
}

void PaymentPageState::back(bool paid) {
    Router* router = m_held->router;
    if (!router)
        return;
    // With a page underneath, the result goes back to whoever opened this one. Without one, as
    // when the page is the first in the stack, a paid order leads home and an unpaid one to the
    // plans.
    if (router->canPop())
        router->popWithResult(paid);
    else
        router->go(paid ? QStringLiteral("/") : QStringLiteral("/mua-vip"));
}

void PaymentPageState::openShop() {
    if (m_held->router)
        m_held->router->go(QStringLiteral("/tu-bao-cac"));
}

// Built anew on every call from the held state and the time left, with nothing cached. Before open
// there is no countdown, so the time left is none.
PaymentBodyView PaymentPageState::body() const {
    return paymentBodyView(m_held->state, m_held->countdown ? m_held->countdown->remaining() : std::nullopt);
}

QString PaymentPageState::orderCode() const {
    return m_held->orderCode;
}

void PaymentPageState::setOrderCode(const QString& code) {
    // The code is fixed once the page is open, because the controller subscription was made for it
    // and would not follow a change.
    if (m_held->container || code == m_held->orderCode)
        return;
    m_held->orderCode = code;
    m_held->state.orderCode = code;
    emit changed();
}

bool PaymentPageState::fromMovie() const {
    return m_held->fromMovie;
}

void PaymentPageState::setFromMovie(bool fromMovie) {
    if (fromMovie == m_held->fromMovie)
        return;
    m_held->fromMovie = fromMovie;
    emit changed();
}

bool PaymentPageState::desktop() const {
    return m_held->desktop;
}

void PaymentPageState::setDesktop(bool desktop) {
    if (desktop == m_held->desktop)
        return;
    m_held->desktop = desktop;
    emit changed();
}

void PaymentPageState::setToastClearance(qreal clearance) {
    // Negative room is treated as none. Adding 1 to both sides is needed because qFuzzyCompare is
    // unreliable near zero: with 0 held, a clearance of -5 becomes 0, compares 1 with 1 and
    // returns without a signal.
    clearance = std::max<qreal>(0, clearance);
    if (qFuzzyCompare(clearance + 1, m_toastClearance + 1))
        return;
    m_toastClearance = clearance;
    emit toastClearanceChanged();
}

const PaymentViewState& PaymentPageState::state() const {
    return m_held->state;
}

QString PaymentPageState::phase() const {
    return phaseName(m_held->state.phase);
}

bool PaymentPageState::loading() const {
    return m_held->state.phase == PaymentPhase::loading;
}

bool PaymentPageState::showQr() const {
    return body().showQr;
}

QString PaymentPageState::qrPayload() const {
    return orderQrPayload(m_held->state);
}

QString PaymentPageState::planTitle() const {
    return body().planTitle;
}

QString PaymentPageState::amountText() const {
    return body().amountText;
}

QString PaymentPageState::placeholderText() const {
    return body().placeholderText;
}

bool PaymentPageState::placeholderAlert() const {
    return body().placeholderAlert;
}

QVariantList PaymentPageState::rows() const {
    return vipInfoRowsVariant(body().rows);
}

QString PaymentPageState::waitingLine() const {
    return body().waitingLine;
}

QString PaymentPageState::tvStatusText() const {
    return tvPaymentStatusText(m_held->state, m_held->countdown ? m_held->countdown->remaining() : std::nullopt);
}

QString PaymentPageState::purpose() const {
    return body().purpose;
}

bool PaymentPageState::checkoutOffered() const {
    // False until the page is opened, as the host list comes from the container.
    return m_held->container && !m_held->container->read(paymentGatewayHostsProvider).isEmpty();
}

bool PaymentPageState::canOpenCheckout() const {
    return body().canOpenCheckout;
}

QString PaymentPageState::openLabel() const {
    return m_held->desktop ? QStringLiteral("Mở trang thanh toán") : QStringLiteral("Mở app ngân hàng");
}

bool PaymentPageState::blocked() const {
    return m_held->block.has_value();
}

bool PaymentPageState::recreating() const {
    return m_held->recreating;
}

bool PaymentPageState::saving() const {
    return m_held->saving;
}

QString PaymentPageState::errorTitle() const {
    // Not found is tested first, then network trouble; everything else, including no error at all,
    // gets the general title.
    const std::optional<ApiException>& error = m_held->state.error;
    if (paymentErrorNotFound(error))
        return QStringLiteral("Không tìm thấy đơn thanh toán");
    if (paymentErrorNetwork(error))
        return QStringLiteral("Không có kết nối mạng");
    return QStringLiteral("Không đọc được đơn thanh toán");
}

QString PaymentPageState::errorMessage() const {
    const std::optional<ApiException>& error = m_held->state.error;
    // The page's own wording replaces the service's message for a missing order. Other errors show
    // the message they carry, and no error gives an empty string.
    if (paymentErrorNotFound(error))
        return QStringLiteral("Đơn này không có hoặc thuộc tài khoản khác.");
    return error ? error->message() : QString();
}

bool PaymentPageState::errorIsNetwork() const {
    return paymentErrorNetwork(m_held->state.error);
}

QString PaymentPageState::errorAction() const {
    // The label must name what runErrorAction will do, so both depend on the same test.
    return paymentErrorNotFound(m_held->state.error) ? QStringLiteral("Chọn gói VIP") : QStringLiteral("Thử lại");
}

QString PaymentPageState::paidThanks() const {
    return paidThanksText(m_held->state.months);
}

QVariantList PaymentPageState::paidRows() const {
    // Uses the held state alone, without the countdown, so ticks do not alter these rows.
    return vipInfoRowsVariant(paidInfoRows(m_held->state));
}

QString PaymentPageState::doneLabel() const {
    return paidDoneLabel(m_held->fromMovie);
}

bool PaymentPageState::shopShown() const {
    return m_held->shop;
}

}  // namespace kx
