// The once-a-second countdown to an order's QR expiry on the payment scheduler's clock:
// `ticked` each second while an expiry is set, until the time has run out. Handing it
// a different expiry starts it afresh; it stops when dropped.
#pragma once

#include "services/vip/purchase_providers.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace kx {

class PaymentCountdown : public QObject {
    Q_OBJECT

public:
    PaymentCountdown(std::shared_ptr<TvScheduler> scheduler, PaymentClock clock, QObject* parent = nullptr);
    ~PaymentCountdown() override;

    void setExpiry(std::optional<QDateTime> expiry);
    const std::optional<QDateTime>& expiry() const { return m_expiry; }
    // Expiry minus now; none without an expiry.
    std::optional<std::chrono::milliseconds> remaining() const;
    bool running() const { return m_task != nullptr; }

signals:
    void ticked();

private:
    void schedule();

    std::shared_ptr<TvScheduler> m_scheduler;
    PaymentClock m_clock;
    std::optional<QDateTime> m_expiry;
    std::unique_ptr<TvTask> m_task;
};

}  // namespace kx
