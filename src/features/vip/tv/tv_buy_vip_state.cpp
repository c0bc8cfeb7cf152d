/*
 * Holds the TV purchase page's state, fed by three container listeners (block, session, plans) and
 * by a payment controller that lives only while the body is shown. They all end in `changed`,
 * which also rebuilds and compares the plan rows. open and startBody may come in either order, and
 * the later one starts the controller. endBody, which the destructor runs too, takes the redraw
 * and the controller down.
 */
#include "features/vip/tv/tv_buy_vip_state.h"

#include "core/network/api_exception.h"
#include "services/session/session_controller.h"
#include "features/vip/purchase/purchase_logic.h"
#include "services/vip/purchase_providers.h"
#include "features/vip/tv/tv_pay_texts.h"
#include "features/vip/tv/tv_payment_wiring.h"
#include "services/vip/tv_vip_texts.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

#include <QVariantMap>

namespace kx {

namespace {

// The stored failure is rethrown to learn its type. Any other kind than ApiException gives none,
// so the page is in its error view with an empty message.
std::optional<ApiException> tvBuyServiceError(const std::optional<AsyncValue<VipSnapshot>>& snapshot) {
    if (!snapshot || !snapshot->hasError())
        return std::nullopt;
    try {
        snapshot->rethrow();
    } catch (const ApiException& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

// Used while there is no controller, so the status and area texts come from the same functions in
// both cases.
const TvPayState noTvPayState{};

}  // namespace

struct TvBuyVipState::Held {
    ProviderContainer* container = nullptr;
    std::optional<AsyncValue<VipSnapshot>> snapshot;
    std::optional<PurchaseBlock> block;
    std::optional<SignedIn> session;
    std::vector<ProviderSubscription> subs;
    std::shared_ptr<TvScheduler> scheduler;
    std::unique_ptr<TvTask> tick;
    bool bodyShown = false;  // the body may be built before the view opens the state
};

TvBuyVipState::TvBuyVipState(QObject* parent) : QObject(parent), m_held(std::make_unique<Held>()) {
    // Qt calls slots in the order of connection, so the rows are up to date before a handler
    // attached after construction runs.
    connect(this, &TvBuyVipState::changed, this, &TvBuyVipState::updatePlans);
}

TvBuyVipState::~TvBuyVipState() {
    // Ends the tick, whose callback captures `this`, and gives the controller its dispose call
    // while this object is still whole.
    endBody();
}

void TvBuyVipState::open(QQuickItem* view) {
    open(ScreenContext::of(view).container());
}

void TvBuyVipState::open(ProviderContainer* container) {
    // A null container leaves the state unopened, so a later call can still succeed; once opened,
    // further calls are ignored.
    if (m_held->container || !container)
        return;
    m_held->container = container;
    m_held->subs.push_back(container->listen(
        purchaseBlockProvider,
        [this](const std::optional<PurchaseBlock>& block) {
            m_held->block = block;
            emit changed();
        },
        true));
    m_held->subs.push_back(container->listen(
        signedInProvider,
        [this](const std::optional<SignedIn>& session) {
            m_held->session = session;
            emit changed();
        },
        true));
    m_held->subs.push_back(container->listen(
        buyVipStatusProvider,
        [this](const AsyncValue<VipSnapshot>& snapshot) {
            m_held->snapshot = snapshot;
            emit changed();
        },
        true));
    // An earlier startBody had no container and could only set the flag, so it is run again now.
    if (m_held->bodyShown)
        startBody();
}

void TvBuyVipState::startBody() {
    // Set even when the function returns just below, because open relies on it.
    m_held->bodyShown = true;
    ProviderContainer* container = m_held->container;
    // A repeated call keeps the running controller and its order.
    if (m_pay || !container)
        return;
    m_held->scheduler = container->read(paymentSchedulerProvider);
    m_pay = makeTvPaymentController(*container);
    connect(m_pay.get(), &TvPaymentController::changed, this, &TvBuyVipState::changed);
    // statusText asks for the remaining time at each read, so it needs a signal to be read again
    // even when the payment state has not changed.
    m_held->tick = tvWaitingRedraw(m_held->scheduler, m_pay.get(), [this] { emit changed(); });
}

void TvBuyVipState::endBody() {
    m_held->bodyShown = false;
    // The tick goes before the controller, whose raw pointer it was given.
    m_held->tick.reset();
    if (!m_pay)
        return;
    // Cut before dispose, so that nothing the controller signals while ending reaches the page.
    disconnect(m_pay.get(), nullptr, this, nullptr);
    m_pay->dispose();
    m_pay.reset();
}

void TvBuyVipState::select(int months) {
    if (m_pay)
        m_pay->select(months);
}

void TvBuyVipState::activate(int months) {
    if (m_pay)
        m_pay->select(months, true);
}

void TvBuyVipState::retry() {
    if (m_pay)
        m_pay->retry();
}

void TvBuyVipState::reload() {
    // The new snapshot comes back through the listener set up in open.
    if (m_held->container)
        m_held->container->invalidate(buyVipStatusProvider);
}

bool TvBuyVipState::blocked() const {
    return m_held->block.has_value();
}

QString TvBuyVipState::vipHeadline() const {
    // Signed out, the lines are made from a default VipStatus.
    return tvVipLines(m_held->session ? m_held->session->vip : VipStatus{}).headline;
}

QString TvBuyVipState::heading() const {
    const bool vip = m_held->session && m_held->session->vip.isVip;
    return vip ? QStringLiteral("VIP của bạn") : QStringLiteral("Lên VIP để xem phim");
}

QString TvBuyVipState::vipDetail() const {
    return tvVipLines(m_held->session ? m_held->session->vip : VipStatus{}).detail;
}

bool TvBuyVipState::vipHighlight() const {
    return tvVipLines(m_held->session ? m_held->session->vip : VipStatus{}).highlight;
}

// An error held beside a value still shows the plans unless showsError says otherwise. Without a
// value the answer is the error if there is one, else loading.
QString TvBuyVipState::bodyView() const {
    const std::optional<AsyncValue<VipSnapshot>>& snapshot = m_held->snapshot;
    if (!snapshot)
        return QStringLiteral("loading");
    if (snapshot->showsError())
        return QStringLiteral("error");
    if (!snapshot->hasValue())
        return snapshot->hasError() ? QStringLiteral("error") : QStringLiteral("loading");
    // Judged by the built views and not the raw plans, so plans that give no view also read as
    // empty.
    return buildPlanViews(snapshot->value().plans).isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
}

QString TvBuyVipState::errorMessage() const {
    const std::optional<ApiException> error = tvBuyServiceError(m_held->snapshot);
    return error ? error->message() : QString();
}

bool TvBuyVipState::errorIsNetwork() const {
    const std::optional<ApiException> error = tvBuyServiceError(m_held->snapshot);
    return error && error->isNetwork();
}

int TvBuyVipState::initialMonths() const {
    if (!m_held->snapshot || !m_held->snapshot->hasValue())
        return 0;
    const QList<VipPlan>& plans = m_held->snapshot->value().plans;
    const QList<VipPlanView> views = buildPlanViews(plans);
    if (views.isEmpty())
        return 0;
    // The preferred months if the plans name one, else those of the first view, which exists
    // because the empty case has returned 0 above.
    const std::optional<qint64> months = initialPlanMonths(plans);
    return int(months ? *months : views.first().months);
}

// The controller's plan, else the initial one while it has none.
int TvBuyVipState::shownMonths() const {
    if (m_pay && m_pay->state().months)
        return *m_pay->state().months;
    return initialMonths();
}

// Only a real change of the plans replaces the list the rows are made from.
void TvBuyVipState::updatePlans() {
    // Stays empty without a snapshot value, which clears the rows shown before.
    QVariantList rows;
    if (m_held->snapshot && m_held->snapshot->hasValue()) {
        for (const VipPlanView& view : buildPlanViews(m_held->snapshot->value().plans)) {
            rows.append(QVariantMap{
                {QStringLiteral("months"), int(view.months)},
                {QStringLiteral("title"), view.title},
                {QStringLiteral("hint"), view.hint},
                {QStringLiteral("priceText"), view.priceText},
                {QStringLiteral("spokenLabel"), view.title + QStringLiteral(", ") + view.priceText},
            });
        }
    }
    // Compared by content: the redraw tick comes through here too and rebuilds equal rows, which
    // must not replace the list.
    if (rows == m_plans)
        return;
    m_plans = rows;
    emit plansChanged();
}

// The plan view of the shown months, else the first.
std::optional<VipPlanView> TvBuyVipState::shownView() const {
    if (!m_held->snapshot || !m_held->snapshot->hasValue())
        return std::nullopt;
    const QList<VipPlanView> views = buildPlanViews(m_held->snapshot->value().plans);
    const int shown = shownMonths();
    // With views of 1, 6 and 12 months and 6 shown, the second is returned; if a reload drops the
    // 6-month plan, the first is.
    for (const VipPlanView& view : views) {
        if (view.months == shown)
            return view;
    }
    return views.isEmpty() ? std::nullopt : std::optional<VipPlanView>(views.first());
}

QString TvBuyVipState::shownTitle() const {
    const std::optional<VipPlanView> view = shownView();
    return view ? QStringLiteral("VIP ") + view->title : QString();
}

QString TvBuyVipState::shownPrice() const {
    const std::optional<VipPlanView> view = shownView();
    return view ? view->priceText : QString();
}

QString TvBuyVipState::phase() const {
    // Without a controller the phase reads as idle.
    return tvPayPhaseName(m_pay ? m_pay->state().phase : TvPayPhase::idle);
}

QString TvBuyVipState::statusText() const {
    return m_pay ? tvPayStatusText(m_pay->state(), m_pay->remaining()) : tvPayStatusText(noTvPayState, {});
}

QString TvBuyVipState::qrData() const {
    // Only a waiting order gives a code, so one that is paid or closed leaves nothing to scan. A
    // waiting order without QR data gives an empty string as well.
    if (!m_pay || m_pay->state().phase != TvPayPhase::waiting)
        return {};
    return tvPayQrData(m_pay->state().order).value_or(QString());
}

QString TvBuyVipState::areaMessage() const {
    return tvPayAreaMessage(m_pay ? m_pay->state() : noTvPayState);
}

QString TvBuyVipState::areaButton() const {
    return tvPayAreaButton(m_pay ? m_pay->state() : noTvPayState);
}

}  // namespace kx
