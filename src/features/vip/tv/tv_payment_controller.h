// The TV purchase without leaving the plan list: resting on a plan for 700 ms makes an
// order for it, whose QR code shows beside the list; each plan's order is kept while it
// can still be paid, the shown one is polled, and payment refreshes the VIP state. The
// view that makes a controller disposes it when it goes away.
#pragma once

#include "data/models/payment.h"
#include "data/models/vip.h"
#include "platform/async/tv_scheduler.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

enum class TvPayPhase { idle, creating, waiting, paid, closed, error };

struct TvPayState {
    TvPayPhase phase = TvPayPhase::idle;
    std::optional<int> months;                 // every phase but the first idle
    std::optional<PaymentCreateResult> order;  // waiting only
    std::optional<PaymentStatus> status;       // closed only: cancelled or expired
    std::exception_ptr error;                  // error only
    std::optional<VipStatus> vip;              // paid, when the answer carried one
};

class TvPaymentController : public QObject {
    Q_OBJECT

public:
    using CreateFunction = std::function<QCoro::Task<PaymentCreateResult>(int months)>;
    using StatusFunction = std::function<QCoro::Task<PaymentStatusResult>(QString orderCode)>;
    using OnPaid = std::function<QCoro::Task<>(std::optional<VipStatus> vip)>;

    TvPaymentController(CreateFunction create, OnPaid onPaid, std::chrono::milliseconds pollInterval,
                        StatusFunction status, std::shared_ptr<TvScheduler> scheduler, QObject* parent = nullptr);
    ~TvPaymentController() override;

    const TvPayState& state() const { return m_state; }
    // Asks for an order for the plan: after the debounce, or at once with `immediate`.
    void select(int months, bool immediate = false);
    // Throws the current plan's order away and makes a new one at once.
    void retry();
    // The shown order's expiry minus now; zero without an order or expiry.
    std::chrono::milliseconds remaining() const;
    void dispose();
    bool disposed() const { return *m_disposed; }

    static constexpr std::chrono::milliseconds debounce{700};
    static constexpr std::chrono::seconds grace{30};

signals:
    void changed();

private:
    void set(TvPayState state);
    void cancelTasks();
    bool usable(const PaymentCreateResult& order) const;
    void startCreate(int months, quint64 generation);
    QCoro::Task<> create(int months, quint64 generation);
    void show(const PaymentCreateResult& order, int months);
    void schedulePoll(std::chrono::milliseconds delay);
    QCoro::Task<> poll();
    QCoro::Task<> finishPaid(std::optional<VipStatus> vip, int months);

    CreateFunction m_create;
    OnPaid m_onPaid;
    std::chrono::milliseconds m_interval;
    StatusFunction m_status;
    std::shared_ptr<TvScheduler> m_scheduler;
    TvPayState m_state;
    QMap<int, PaymentCreateResult> m_cache;
    std::unique_ptr<TvTask> m_debounceTask;
    std::unique_ptr<TvTask> m_pollTask;
    bool m_busy = false;
    quint64 m_generation = 0;
    int m_errorCount = 0;
    // Shared with work in flight, which checks it after every wait.
    std::shared_ptr<bool> m_disposed = std::make_shared<bool>(false);
};

}  // namespace kx
