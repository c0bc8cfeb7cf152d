// VIP payment orders: creating one, following its status while it is paid, and the
// history of orders.
#pragma once

#include "core/network/api_client.h"
#include "data/models/payment.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kx {

class PaymentRepository {
public:
    explicit PaymentRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Plans last 1, 6 or 12 months; any other count fails with InvalidArgumentError
    // without a request.
    QCoro::Task<PaymentCreateResult> create(int months);
    QCoro::Task<PaymentStatusResult> status(const QString& orderCode);
    // The orders, in the order the service sends them.
    QCoro::Task<QList<PaymentOrder>> history();

private:
    std::shared_ptr<ApiClient> m_client;
};

// The full history with its summary, for the payment-history screen.
class PaymentHistoryRepository {
public:
    explicit PaymentHistoryRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    QCoro::Task<PaymentHistory> history();

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
