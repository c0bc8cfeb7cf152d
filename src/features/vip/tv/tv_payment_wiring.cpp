/*
 * Connects the payment controller to the app's services and keeps a waiting view's countdown
 * moving. The controller receives its collaborators as plain functions, so it never sees the
 * container. The redraw task observes the controller without owning it and lasts until it is
 * dropped or the controller is destroyed.
 */
#include "features/vip/tv/tv_payment_wiring.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/payment_repository.h"
#include "services/vip/purchase_providers.h"
#include "platform/provider/provider_container.h"

#include <QPointer>

namespace kx {

namespace {

// A chain of one-shot timers: each tick plans the next, and cancel() breaks the chain by dropping
// the planned one.
class TvWaitingRedrawTask final : public TvTask {
public:
    TvWaitingRedrawTask(std::shared_ptr<TvScheduler> scheduler, const TvPaymentController* controller,
                        std::function<void()> redraw)
        : m_scheduler(std::move(scheduler)), m_controller(controller), m_redraw(std::move(redraw)) {
        arm();
    }
    void cancel() override { m_next.reset(); }

private:
    void arm() {
        // The next tick is this task's own: dropping the task drops it.
        m_next = m_scheduler->after(std::chrono::seconds(1), [this] {
            // The QPointer turns null when the controller is destroyed; returning before arm()
            // ends the chain.
            if (!m_controller)
                return;
            if (m_controller->state().phase == TvPayPhase::waiting)
                m_redraw();
            // Armed again in every phase, so the redraw resumes by itself when a later order
            // starts waiting.
            arm();
        });
    }

    std::shared_ptr<TvScheduler> m_scheduler;
    QPointer<const TvPaymentController> m_controller;
    std::function<void()> m_redraw;
    std::unique_ptr<TvTask> m_next;
};

}  // namespace

// The create and status functions share ownership of the repository, which therefore lives at
// least as long as they do.
std::unique_ptr<TvPaymentController> makeTvPaymentController(ProviderContainer& container) {
    const std::shared_ptr<PaymentRepository> payments = container.read(paymentRepositoryProvider);
    const VipRefresher refresh = container.read(vipRefresherProvider);
    return std::make_unique<TvPaymentController>(
        [payments](int months) { return payments->create(months); },
        [refresh](std::optional<VipStatus> fresh) -> QCoro::Task<> { co_await refresh(std::move(fresh)); },
        container.read(paymentPollIntervalProvider), [payments](QString code) { return payments->status(code); },
        container.read(paymentSchedulerProvider));
}

std::unique_ptr<TvTask> tvWaitingRedraw(std::shared_ptr<TvScheduler> scheduler, const TvPaymentController* controller,
                                        std::function<void()> redraw) {
    // Without a clock or a controller there is nothing to time; the null result can be held and
    // reset like a real task.
    if (!scheduler || !controller)
        return nullptr;
    return std::make_unique<TvWaitingRedrawTask>(std::move(scheduler), controller, std::move(redraw));
}

// The views read these strings, so changing one here means changing it there too.
QString tvPayPhaseName(TvPayPhase phase) {
    switch (phase) {
    case TvPayPhase::idle: return QStringLiteral("idle");
    case TvPayPhase::creating: return QStringLiteral("creating");
    case TvPayPhase::waiting: return QStringLiteral("waiting");
    case TvPayPhase::paid: return QStringLiteral("paid");
    case TvPayPhase::closed: return QStringLiteral("closed");
    case TvPayPhase::error: return QStringLiteral("error");
    }
    return {};
}

}  // namespace kx
