// Follows one VIP payment order from the moment its page opens until it is paid, closed
// or found missing: polls its status while it waits for the transfer, closes it itself
// once its QR code is long expired, and on payment refreshes the session's VIP state.
#pragma once

#include "core/network/api_exception.h"
#include "data/models/payment.h"
#include "data/models/vip.h"
#include "services/vip/purchase_providers.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kx {

class PaymentRepository;

enum class PaymentPhase { loading, waiting, paid, closed, error };

struct PaymentViewState {
    QString orderCode;
    PaymentPhase phase = PaymentPhase::loading;
    // The creation answer, only when the order is the pending payment: it alone carries
    // the QR payload and the checkout address.
    std::optional<PaymentCreateResult> order;
    PaymentStatus status = PaymentStatus::pending;
    qint64 amount = 0;  // đồng; 0 until known
    qint64 months = 0;  // 0 until known
    std::optional<QDateTime> expiresAt;  // of the QR code; from the creation answer only
    std::optional<VipStatus> vip;        // after payment
    std::optional<qint64> linhthach;
    std::optional<ApiException> error;  // why the phase is `error`
    bool pollTrouble = false;           // the last poll failed, for another reason than a missing order

    bool hasQr() const { return order && order->qrCode && !order->qrCode->isEmpty(); }

    // Fields left out (none) keep their value, so `error` and `vip` are never cleared here.
    struct Changes {
        std::optional<qint64> amount;
        std::optional<ApiException> error;
        std::optional<qint64> months;
        std::optional<PaymentPhase> phase;
        std::optional<bool> pollTrouble;
        std::optional<PaymentStatus> status;
        std::optional<VipStatus> vip;
    };
    PaymentViewState copyWith(const Changes& changes) const;

    friend bool operator==(const PaymentViewState& a, const PaymentViewState& b);
};

class PaymentController : public Notifier<PaymentViewState> {
public:
    explicit PaymentController(QString orderCode) : m_orderCode(std::move(orderCode)) {}

    PaymentViewState build(Ref& ref) override;

    // One status check; the timer runs it on each tick. Never fails.
    QCoro::Task<> poll();
    // Reads the order afresh after an error; does nothing in any other phase.
    QCoro::Task<> retry();

private:
    QCoro::Task<> firstLoad();
    void apply(const PaymentStatusResult& answer);
    QCoro::Task<> handlePaid(std::optional<VipStatus> vip);
    void startTimer();
    void stopTimer();
    void tick();

    QString m_orderCode;
    ProviderContainer* m_container = nullptr;
    std::shared_ptr<TvScheduler> m_scheduler;
    PaymentClock m_clock;
    std::chrono::milliseconds m_interval{0};
    std::shared_ptr<PaymentRepository> m_repository;
    VipRefresher m_refresher;
    std::unique_ptr<TvTask> m_timer;
    std::unique_ptr<TvTask> m_afterBuild;
    bool m_busy = false;  // a status poll is in flight
    // Set on disposal; work that awaited checks it before touching the controller.
    std::shared_ptr<bool> m_disposed = std::make_shared<bool>(false);
};

// One controller per order code while a screen watches it.
extern const ProviderFamily<NotifierProvider<PaymentController>, QString> paymentControllerProvider;

}  // namespace kx
