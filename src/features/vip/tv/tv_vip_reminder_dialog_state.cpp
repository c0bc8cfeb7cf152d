/*
 * Holds what the TV reminder dialog shows and passes its actions to a payment controller. open()
 * reads the providers once, then plan snapshots, controller changes and the one-second tick all
 * end in changed(), on which the view reads the properties again. Most properties are computed on
 * reading from the snapshot and the controller's state; only the plan rows are stored, so that
 * they can be compared. Where purchase is blocked the controller stays null, and every payment
 * property has an answer for that. end() takes the payment part down, and the destructor calls it
 * too.
 */
#include "features/vip/tv/tv_vip_reminder_dialog_state.h"

#include "data/format.h"
#include "features/vip/purchase/purchase_logic.h"
#include "services/vip/purchase_providers.h"
#include "features/vip/reminder/reminder_texts.h"
#include "features/vip/tv/tv_pay_texts.h"
#include "features/vip/tv/tv_payment_wiring.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

#include <QVariantMap>

#include <algorithm>

namespace kx {

namespace {
constexpr std::chrono::seconds tvReminderCloseDelay{3};
}  // namespace

// What one opened dialog works with. The container is borrowed and must outlive its use here.
struct TvVipReminderDialogState::Held {
    ProviderContainer* container = nullptr;
    VipReminderStage stage = VipReminderStage::d7;
    qint64 daysLeft = 0;
    std::optional<QDateTime> expiresAt;
    // Empty until the plan provider first delivers, which reads as loading.
    std::optional<AsyncValue<VipSnapshot>> snapshot;
    std::vector<ProviderSubscription> subs;
    std::shared_ptr<TvScheduler> scheduler;
    std::unique_ptr<TvTask> tick;
    // Also the mark that closing has been planned.
    std::unique_ptr<TvTask> closing;
    // Never set back, so an object serves one dialog: open() after end() does nothing.
    bool opened = false;
};

TvVipReminderDialogState::TvVipReminderDialogState(QObject* parent)
    : QObject(parent), m_held(std::make_unique<Held>()) {
    // Connected in the constructor, ahead of outside listeners, so the rows are already up to date
    // when those hear changed().
    connect(this, &TvVipReminderDialogState::changed, this, &TvVipReminderDialogState::updatePlans);
}

TvVipReminderDialogState::~TvVipReminderDialogState() {
    end();
}

void TvVipReminderDialogState::open(QQuickItem* view, const QString& stage, int daysLeft, const QDateTime& expiresAt) {
    // A stage name that is not recognised leaves the dialog unopened, and a later call may still
    // open it.
    const std::optional<VipReminderStage> parsed = vipReminderStageFromName(stage);
    if (!parsed)
        return;
    open(ScreenContext::of(view).container(), *parsed, daysLeft,
         expiresAt.isValid() ? std::optional<QDateTime>(expiresAt) : std::nullopt);
}

void TvVipReminderDialogState::open(ProviderContainer* container, VipReminderStage stage, qint64 daysLeft,
                                    std::optional<QDateTime> expiresAt) {
    if (m_held->opened || !container)
        return;
    m_held->opened = true;
    m_held->container = container;
    m_held->stage = stage;
    m_held->daysLeft = daysLeft;
    m_held->expiresAt = std::move(expiresAt);
    // Where VIP is not sold in the app there is nothing to order: no controller, no plans.
    if (container->read(purchaseBlockProvider)) {
        // Title and body have their values now and must be read again, even though no payment part
        // follows.
        emit changed();
        return;
    }
    // The controller gets its clock from the same provider, so the countdown, the redraw and the
    // closing delay run on one scheduler.
    m_held->scheduler = container->read(paymentSchedulerProvider);
    m_pay = makeTvPaymentController(*container);
    connect(m_pay.get(), &TvPaymentController::changed, this, &TvVipReminderDialogState::controllerChanged);
    m_held->subs.push_back(container->listen(
        buyVipStatusProvider,
        [this](const AsyncValue<VipSnapshot>& snapshot) {
            // Stored before the signal, because updatePlans() and the plan properties read it from
            // here.
            m_held->snapshot = snapshot;
            emit changed();
        },
        true));
    m_held->tick = tvWaitingRedraw(m_held->scheduler, m_pay.get(), [this] { emit changed(); });
    emit changed();
}

// Timers and subscriptions go first and the connection is cut before the controller is disposed,
// so nothing calls back during the teardown. A second call finds everything empty and does
// nothing.
void TvVipReminderDialogState::end() {
    m_held->tick.reset();
    m_held->closing.reset();
    m_held->subs.clear();
    if (!m_pay)
        return;
    disconnect(m_pay.get(), nullptr, this, nullptr);
    m_pay->dispose();
    m_pay.reset();
}

void TvVipReminderDialogState::controllerChanged() {
    emit changed();
    // The check on the planned closing keeps later changes in the paid phase from starting the 3
    // seconds anew.
    if (m_pay && m_pay->state().phase == TvPayPhase::paid && !m_held->closing && m_held->scheduler)
        m_held->closing = m_held->scheduler->after(tvReminderCloseDelay, [this] { emit closeRequested(); });
}

// This, activate() and retry() do nothing without a controller, so the view may call them whether
// or not VIP is sold.
void TvVipReminderDialogState::select(int months) {
    if (m_pay)
        m_pay->select(months);
}

void TvVipReminderDialogState::activate(int months) {
    if (m_pay)
        m_pay->select(months, true);
}

void TvVipReminderDialogState::retry() {
    if (m_pay)
        m_pay->retry();
}

// Stores nothing itself: what the provider delivers next arrives through the listener set in
// open().
void TvVipReminderDialogState::reloadPlans() {
    if (m_held->container)
        m_held->container->invalidate(buyVipStatusProvider);
}

QString TvVipReminderDialogState::title() const {
    return reminderTitle(m_held->stage, m_held->daysLeft);
}

QString TvVipReminderDialogState::body() const {
    return tvReminderBody(m_held->stage, m_held->expiresAt);
}

QList<VipPlan> TvVipReminderDialogState::sortedPlans() const {
    if (!m_held->snapshot || !m_held->snapshot->hasValue())
        return {};
    QList<VipPlan> plans = m_held->snapshot->value().plans;
    // The sort is stable, so plans of equal length keep the order they were delivered in, which
    // decides the one currentPlan() picks.
    std::stable_sort(plans.begin(), plans.end(), [](const VipPlan& a, const VipPlan& b) { return a.months < b.months; });
    return plans;
}

QString TvVipReminderDialogState::plansView() const {
    // Plans at hand win over an error, so a snapshot carrying both still shows its list.
    if (!sortedPlans().isEmpty())
        return QStringLiteral("data");
    if (m_held->snapshot && m_held->snapshot->hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

// Only a real change of the plans replaces the list the rows are made from.
void TvVipReminderDialogState::updatePlans() {
    QVariantList rows;
    for (const VipPlan& plan : sortedPlans()) {
        const QString title = QString::number(plan.months) + QStringLiteral(" tháng");
        const QString price = formatVnd(plan.amount);
        rows.append(QVariantMap{
            {QStringLiteral("months"), int(plan.months)},
            {QStringLiteral("title"), title},
            {QStringLiteral("expiry"),
             plan.newExpiresAt ? QStringLiteral("Hạn mới: ") + formatDateVi(*plan.newExpiresAt) : QString()},
            {QStringLiteral("priceText"), price},
            {QStringLiteral("spokenLabel"), title + QStringLiteral(", ") + price},
        });
    }
    // changed() also fires every second while an order waits; without this comparison each tick
    // would rebuild the rows and lose their focus.
    if (rows == m_plans)
        return;
    m_plans = rows;
    emit plansChanged();
}

// Zero says that there is no plan to start on, as before the plans have arrived.
int TvVipReminderDialogState::initialMonths() const {
    const std::optional<qint64> months = initialPlanMonths(sortedPlans());
    return months ? int(*months) : 0;
}

// The controller's plan counts once one was selected; until then the initial plan stands in, so a
// price can show before any order.
int TvVipReminderDialogState::currentMonths() const {
    if (m_pay && m_pay->state().months)
        return *m_pay->state().months;
    return initialMonths();
}

// The last plan of the current length, when one has it.
std::optional<VipPlan> TvVipReminderDialogState::currentPlan() const {
    const QList<VipPlan> plans = sortedPlans();
    const int months = currentMonths();
    // Searched from the back: of two 12-month plans, the later in the sorted list is taken.
    const auto found = std::find_if(plans.rbegin(), plans.rend(), [months](const VipPlan& plan) { return plan.months == months; });
    return found == plans.rend() ? std::nullopt : std::optional<VipPlan>(*found);
}

// Without a controller the phase reads as idle.
QString TvVipReminderDialogState::phase() const {
    return tvPayPhaseName(m_pay ? m_pay->state().phase : TvPayPhase::idle);
}

// Empty outside the waiting phase, so a code that can no longer be paid is not left on show.
QString TvVipReminderDialogState::qrData() const {
    if (!m_pay || m_pay->state().phase != TvPayPhase::waiting)
        return {};
    return tvPayQrData(m_pay->state().order).value_or(QString());
}

// Empty when no plan has the current length; qrLabel() then ends after its fixed words.
QString TvVipReminderDialogState::price() const {
    const std::optional<VipPlan> plan = currentPlan();
    return plan ? formatVnd(plan->amount) : QString();
}

QString TvVipReminderDialogState::qrLabel() const {
    return QStringLiteral("Mã QR thanh toán ") + price();
}

QString TvVipReminderDialogState::areaMessage() const {
    return m_pay ? tvPayAreaMessage(m_pay->state()) : QString();
}

QString TvVipReminderDialogState::areaButton() const {
    return m_pay ? tvPayAreaButton(m_pay->state()) : QString();
}

// Only the paid, closed and error phases take their line from tvPayStatusText(). While creating or
// waiting the fixed hint stays, so this line carries no countdown.
QString TvVipReminderDialogState::statusText() const {
    if (m_pay) {
        const TvPayPhase phase = m_pay->state().phase;
        if (phase == TvPayPhase::paid || phase == TvPayPhase::closed || phase == TvPayPhase::error)
            return tvPayStatusText(m_pay->state(), m_pay->remaining());
    }
    return QStringLiteral("TV tự cập nhật VIP khi thanh toán xong, không cần bấm gì thêm");
}

QString TvVipReminderDialogState::laterLabel() const {
    // The condition covers the null controller as well, which gives the "later" wording.
    return m_pay && m_pay->state().phase == TvPayPhase::paid ? QStringLiteral("Đóng") : QStringLiteral("Để sau");
}

}  // namespace kx
