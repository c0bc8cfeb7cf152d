/*
 * Runs a donation from the loaded fund through a goal choice and one payment order to the thanks.
 * The fund arrives through a provider subscription and is read back through progress();
 * startCreate() places the order, and a timer then asks for its status until applyStatus() sees it
 * paid or ended. The page's state is m_order, m_thanks, m_error and the selected goal, each change
 * announced by the signal its properties are bound to. open() has to come first, since without a
 * container nothing loads and no order is created.
 */
#include "features/donate/donate_flow_state.h"

#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/donate_repository.h"
#include "services/donate/donate_providers.h"
#include "services/donate/donate_rules.h"
#include "services/shop/shop_providers.h"
#include "services/vip/purchase_providers.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

namespace {
const QString donateShopLocation = QStringLiteral("/tu-bao-cac");
}  // namespace

// A null container marks a page not opened yet, and an empty fund means no value has been
// delivered. The tick is declared after the scheduler, so it is destroyed before the scheduler
// reference is let go.
struct DonateFlowState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription fundSub;
    std::optional<AsyncValue<DonateProgress>> fund;
    std::shared_ptr<TvScheduler> scheduler;
    std::unique_ptr<TvTask> tick;
};

DonateFlowState::DonateFlowState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Dropping the tick stops the poll; answers still on their way find no page.
DonateFlowState::~DonateFlowState() = default;

void DonateFlowState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// Only the first call counts: a later one with another container is ignored, which keeps a single
// subscription per page.
void DonateFlowState::open(ProviderContainer& container, Router* router) {
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->scheduler = container.read(paymentSchedulerProvider);
    follow();
}

void DonateFlowState::follow() {
    m_held->fundSub = m_held->container->listen(
        donateProgressProvider,
        [this](const AsyncValue<DonateProgress>& value) {
            m_held->fund = value;
            // The selection is settled before the signals go out, so views reading the chips see
            // it already matched to the new fund. choiceChanged() is needed as well because
            // goalChips and selectedGoalName are built from the fund but notify through that
            // signal.
            applyGoalRule();
            emit fundChanged();
            emit choiceChanged();
        },
        true);
}

void DonateFlowState::applyGoalRule() {
    if (const DonateProgress* fund = progress())
        m_selectedGoal = donateGoalSelection(*fund, m_selectedGoal);
}

// The pointer leads into m_held->fund and is good only until the next delivered value replaces it,
// so use it at once and don't keep it. It is null while there is no value, which the getters turn
// into empty text, zero or false.
const DonateProgress* DonateFlowState::progress() const {
    if (!m_held->fund || !m_held->fund->hasValue())
        return nullptr;
    return &m_held->fund->value();
}

void DonateFlowState::retry() {
    if (m_held->container)
        m_held->container->invalidate(donateProgressProvider);
}

void DonateFlowState::selectGoal(const QString& key) {
    const DonateProgress* fund = progress();
    if (!fund)
        return;
    // An unknown key or a closed goal leaves both the old selection and the error line as they
    // were.
    const std::optional<DonateGoal> goal = donateGoalByKey(*fund, key);
    if (!goal || !goal->open)
        return;
    m_selectedGoal = key;
    m_error.clear();
    emit choiceChanged();
}

void DonateFlowState::setError(const QString& text) {
    if (text == m_error)
        return;
    m_error = text;
    emit choiceChanged();
}

// True does not promise that a request was sent: it is also returned when no fund is loaded, a
// create is running or the page is not open. False comes only from the missing goal, which sets
// the error line too. A fund without goals passes that check and sends an empty goal.
bool DonateFlowState::startCreate(qint64 amount) {
    const DonateProgress* fund = progress();
    if (!fund || m_creating || !m_held->container)
        return true;
    if (!fund->goals.isEmpty() && !m_selectedGoal) {
        setError(goalMissingMessage());
        return false;
    }
    // Set before the request starts, so a second press during it stops at the guard above. Two
    // signals follow because the error notifies through choiceChanged() and the creating flag
    // through orderChanged().
    m_creating = true;
    m_error.clear();
    emit choiceChanged();
    emit orderChanged();

    const std::shared_ptr<DonateRepository> repository = m_held->container->read(donateRepositoryProvider);
    // The page may be destroyed before the answer comes, so the callbacks test this pointer before
    // touching any member. They also hold the repository, which keeps it alive until the request
    // is done.
    QPointer<DonateFlowState> self(this);
    spawn(
        repository->create(amount, m_selectedGoal),
        [self, repository](const DonateCreateResult& order) {
            if (!self)
                return;
            self->m_creating = false;
            self->m_order = order;
            // Any older tick is dropped first, so the new order gets a full interval before its
            // first status request: 3 seconds by default.
            self->stopPoll();
            self->armPoll();
            emit self->orderChanged();
        },
        [self, repository](const std::exception_ptr& failure) {
            if (!self)
                return;
            self->m_creating = false;
            self->m_error = donateErrorMessage(failure);
            emit self->choiceChanged();
            emit self->orderChanged();
            // When the failure means the fund has closed, the fund is loaded again so the page
            // stops showing it as it was.
            if (donateClosesFund(failure) && self->m_held->container)
                self->m_held->container->invalidate(donateProgressProvider);
        });
    return true;
}

// The scheduler's tasks run once: each tick arms the next before it asks.
void DonateFlowState::armPoll() {
    if (!m_held->scheduler)
        return;
    m_held->tick = m_held->scheduler->after(m_pollInterval, [this] {
        armPoll();
        check();
    });
}

void DonateFlowState::stopPoll() {
    m_held->tick.reset();
}

void DonateFlowState::check() {
    // One status request runs at a time, and ticks that fall during it are skipped. At 3 second
    // intervals, a request sent at 3 and answered at 10 skips the ticks at 6 and 9, and the next
    // goes out at 12.
    if (!m_order || m_checking || !m_held->container)
        return;
    m_checking = true;
    // The code is copied because m_order may be dropped or replaced while the request runs.
    const QString code = m_order->orderCode;
    const std::shared_ptr<DonateRepository> repository = m_held->container->read(donateRepositoryProvider);
    QPointer<DonateFlowState> self(this);
    spawn(
        repository->status(code),
        [self, repository, code](const DonateStatusResult& answer) {
            if (!self)
                return;
            // Cleared before the order is compared: a late answer for a dropped order A must still
            // free the flag, or order B would never be checked.
            self->m_checking = false;
            // An answer about an order already left behind changes nothing.
            if (self->m_order && self->m_order->orderCode == code)
                self->applyStatus(answer);
        },
        [self, repository](const std::exception_ptr&) {
            // Silent: the next tick asks again.
            if (self)
                self->m_checking = false;
        });
}

// An answer that is neither paid nor ended changes nothing, so the poll goes on. Paid is tested
// first and wins over ended. Both outcomes stop the timer before the order is dropped, and the
// selected goal is kept.
void DonateFlowState::applyStatus(const DonateStatusResult& answer) {
    if (answer.paid) {
        stopPoll();
        m_order.reset();
        emit orderChanged();
        // The payment changes the fund's total and the donor's own shop data, so both are loaded
        // again.
        m_held->container->invalidate(donateProgressProvider);
        m_held->container->invalidate(shopMeProvider);
        m_thanks = answer.linhthach;
        emit thanksChanged();
    } else if (answer.ended()) {
        stopPoll();
        m_order.reset();
        m_error = donateEndedMessage();
        emit orderChanged();
        emit choiceChanged();
    }
}

void DonateFlowState::changeAmount() {
    stopPoll();
    if (!m_order)
        return;
    m_order.reset();
    emit orderChanged();
}

void DonateFlowState::closeThanks() {
    if (!m_thanks)
        return;
    m_thanks.reset();
    emit thanksChanged();
}

void DonateFlowState::back() {
    stopPoll();
    if (m_held->router)
        m_held->router->popOrGo(donateShopLocation);
}

// The error is tested before the data, and a value showing neither counts as loading.
QString DonateFlowState::fundView() const {
    if (!m_held->fund)
        return QStringLiteral("loading");
    if (m_held->fund->showsError())
        return QStringLiteral("error");
    return m_held->fund->showsData() ? QStringLiteral("data") : QStringLiteral("loading");
}

QString DonateFlowState::loadError() const {
    return m_held->fund && m_held->fund->showsError() ? donateErrorMessage(m_held->fund->errorPtr()) : QString();
}

QString DonateFlowState::fundName() const {
    const DonateProgress* fund = progress();
    return fund ? fund->name : QString();
}

// False also while no fund is loaded, so a page should look at fundView() before showing
// closedText().
bool DonateFlowState::fundOpen() const {
    const DonateProgress* fund = progress();
    return fund && fund->open;
}

// Any reason other than "goal_reached", and a fund not loaded yet, gets the general notice of a
// pause.
QString DonateFlowState::closedText() const {
    const DonateProgress* fund = progress();
    if (fund && fund->closedReason == QStringLiteral("goal_reached"))
        return QStringLiteral("Quỹ đã đủ mục tiêu và đã đóng. Đa tạ hạo hữu đã đóng góp cho tông môn KORVANTA.");
    return QStringLiteral("Quỹ đang tạm đóng. Hạo hữu vui lòng quay lại sau.");
}

bool DonateFlowState::hasGoals() const {
    const DonateProgress* fund = progress();
    return fund && !fund->goals.isEmpty();
}

QVariantList DonateFlowState::goalRows() const {
    QVariantList rows;
    if (const DonateProgress* fund = progress()) {
        for (const DonateGoal& goal : fund->goals) {
            rows.append(QVariantMap{{QStringLiteral("title"), donateGoalTitle(goal)},
                                    {QStringLiteral("amounts"), donateGoalAmounts(goal)},
                                    {QStringLiteral("fraction"), donateFraction(goal.percent)}});
        }
    }
    return rows;
}

QString DonateFlowState::fundAmountText() const {
    const DonateProgress* fund = progress();
    return fund ? donateAmountText(*fund) : QString();
}

double DonateFlowState::fundFraction() const {
    const DonateProgress* fund = progress();
    return fund ? donateFraction(*fund) : 0;
}

QString DonateFlowState::totalLine() const {
    const DonateProgress* fund = progress();
    return fund ? donateTotalLine(*fund, totalWithUsd()) : QString();
}

QVariantList DonateFlowState::goalChips() const {
    QVariantList chips;
    if (const DonateProgress* fund = progress()) {
        for (const DonateGoal& goal : fund->goals) {
            // Without a selection the comparison is false for each goal, so no chip is marked.
            chips.append(QVariantMap{{QStringLiteral("key"), goal.key},
                                     {QStringLiteral("label"), donateGoalChipLabel(goal)},
                                     {QStringLiteral("selected"), m_selectedGoal == goal.key},
                                     {QStringLiteral("enabled"), goal.open}});
        }
    }
    return chips;
}

QString DonateFlowState::selectedGoalName() const {
    const DonateProgress* fund = progress();
    if (!fund)
        return {};
    const std::optional<DonateGoal> goal = donateGoalByKey(*fund, m_selectedGoal);
    return goal ? goal->name : QString();
}

QString DonateFlowState::orderAmount() const {
    return m_order ? formatVnd(m_order->amount) : QString();
}

QString DonateFlowState::orderStonesLine() const {
    return m_order ? QStringLiteral("Nhận ") + formatThousands(m_order->linhthach) +
                         QStringLiteral(" linh thạch sau khi chuyển khoản.")
                   : QString();
}

QString DonateFlowState::qrCode() const {
    return m_order ? m_order->qrCode.value_or(QString()) : QString();
}

QString DonateFlowState::thanksText() const {
    return m_thanks ? donateThanksText(*m_thanks) : QString();
}

}  // namespace kx
