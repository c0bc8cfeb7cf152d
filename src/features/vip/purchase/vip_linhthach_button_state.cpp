/*
 * Runs the button that buys a VIP plan with stones, from finding the plan to confirming and
 * paying. open() starts listening to the VIP status; each update stores the plans and applies the
 * chosen months again, and the button is shown while a plan matches. buy() starts a detached
 * coroutine that asks, buys, refreshes the account and emits done(). That coroutine can outlive
 * this object, so it checks a guarded pointer after every wait before it touches members.
 */
#include "features/vip/purchase/vip_linhthach_button_state.h"

#include "core/network/api_exception.h"
#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/donate_repository.h"
#include "services/shop/shop_providers.h"
#include "features/vip/purchase/purchase_controls.h"
#include "services/vip/purchase_providers.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/confirm_dialog.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>

namespace kx {

namespace {

constexpr int linhthachToastMs = 4000;

// Shown after whatever toast is on screen, without hiding it first.
void linhthachToast(QQuickItem* context, const QString& text) {
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(context))
        snacks->show(text, linhthachToastMs);
}

}  // namespace

QString linhthachBuyErrorMessage(const std::exception_ptr& failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // This code gets its own text, which tells the user how to obtain more stones; other
        // service errors show their own message.
        if (error.code() == QLatin1String("INSUFFICIENT_LINHTHACH"))
            return QStringLiteral("Không đủ linh thạch. Nạp thêm bằng cách đóng góp Quỹ xây dựng tông môn.");
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("Không mua được. Thử lại sau.");
}

struct VipLinhthachButtonState::Held {
    // Not owned; null until open() has run, and buy() does nothing until then.
    ProviderContainer* container = nullptr;
    int months = 0;
    // A copy of the entry in `plans` that matches `months`; empty hides the button.
    std::optional<VipPlan> plan;
    QList<VipPlan> plans;
    bool buying = false;
    // Kept here so that it lasts as long as this state, whose `this` the listener captures.
    ProviderSubscription sub;
};

VipLinhthachButtonState::VipLinhthachButtonState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defined here because the unique_ptr needs the complete Held type to delete it.
VipLinhthachButtonState::~VipLinhthachButtonState() = default;

void VipLinhthachButtonState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void VipLinhthachButtonState::open(ProviderContainer& container) {
    // A second call is ignored, so there is one subscription at most.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->sub = container.listen(
        buyVipStatusProvider,
        [this](const AsyncValue<VipSnapshot>& snapshot) {
            // A reload keeps the button as it was until the new plans arrive.
            if (snapshot.isLoading() && snapshot.hasValue())
                return;
            // Without a value the list is emptied, which clears the plan and hides the button.
            m_held->plans = snapshot.hasValue() && !snapshot.isLoading() ? snapshot.value().plans : QList<VipPlan>();
            // Looks the months up again, so a choice made before the plans arrived takes effect
            // now.
            setMonths(m_held->months);
            emit changed();
        },
        true);
}

int VipLinhthachButtonState::months() const {
    return m_held->months;
}

void VipLinhthachButtonState::setMonths(int months) {
    m_held->months = months;
    std::optional<VipPlan> plan;
    for (const VipPlan& candidate : m_held->plans) {
        if (candidate.months == months) {
            plan = candidate;
            break;
        }
    }
    // Compares the whole plan, not just its months, so a changed price is signalled too. Moving
    // between two lengths that are both not on sale emits nothing.
    if (plan == m_held->plan)
        return;
    m_held->plan = plan;
    emit changed();
}

bool VipLinhthachButtonState::shown() const {
    return m_held->plan.has_value();
}

qint64 VipLinhthachButtonState::price() const {
    return m_held->plan ? vipLinhthachPrice(*m_held->plan) : 0;
}

QString VipLinhthachButtonState::label() const {
    return QStringLiteral("Hoặc mua bằng ") + formatThousands(price()) + QStringLiteral(" linh thạch");
}

bool VipLinhthachButtonState::buying() const {
    return m_held->buying;
}

void VipLinhthachButtonState::buy() {
    if (!m_held->container || !m_held->plan || m_held->buying)
        return;
    // Months and price are passed by value, so the question and the purchase keep to what was on
    // the button when it was pressed.
    kx::spawnDetached(buyFlow(m_held->months, price()));
}

QCoro::Task<> VipLinhthachButtonState::buyFlow(int months, qint64 price) {
    QPointer<VipLinhthachButtonState> self(this);
    QCoro::Task<bool> asking = showKxConfirmDialog(
        view(), QStringLiteral("Mua VIP %1 tháng bằng linh thạch?").arg(months),
        QStringLiteral("Tốn ") + formatThousands(price) + QStringLiteral(" linh thạch."), QStringLiteral("Xác nhận"));
    const bool confirmed = co_await std::move(asking);
    // Any of this can change while the dialog is open. `buying` is tested again because it is set
    // only after the confirmation, so two dialogs could both be confirmed. `self` has to come
    // first, since screen() is called on this object.
    if (!confirmed || !self || !screen().mounted() || m_held->buying)
        co_return;
    ProviderContainer* container = m_held->container;
    m_held->buying = true;
    emit changed();
    std::exception_ptr failure;
    bool bought = false;
    try {
        // Only the months are sent; the price serves the question alone.
        QCoro::Task<qint64> buying = container->read(donateRepositoryProvider)->buyVipWithLinhthach(months);
        co_await std::move(buying);
        bought = true;
    } catch (...) {
        // Stored for later because a coroutine cannot wait inside a catch block and the screen has
        // to be checked before any message is shown.
        failure = std::current_exception();
    }
    if (!self || !screen().mounted())
        co_return;
    if (bought) {
        // Both are marked stale before the refresh, so the plans and the shop account are read
        // anew after the stones are spent. `buying` stays true throughout, which keeps buy()
        // blocked.
        container->invalidate(buyVipStatusProvider);
        container->invalidate(shopMeProvider);
        // The stones are spent and VIP is extended: a failed account refresh does not
        // undo that, so it is not reported as a failed purchase.
        try {
            QCoro::Task<std::optional<VipStatus>> refreshing = container->read(vipRefresherProvider)(std::nullopt);
            co_await std::move(refreshing);
        } catch (...) {
        }
        if (!self || !screen().mounted())
            co_return;
        linhthachToast(view(), QStringLiteral("Đã mua VIP %1 tháng bằng linh thạch.").arg(months));
        m_held->buying = false;
        emit changed();
        // Comes last, when the button is already released and its listeners told.
        emit done();
        co_return;
    }
    // Reached only when the purchase threw, so `failure` is set here.
    linhthachToast(view(), linhthachBuyErrorMessage(failure));
    m_held->buying = false;
    emit changed();
}

}  // namespace kx
