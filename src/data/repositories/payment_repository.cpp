/*
 * Creates VIP payment orders, asks for the state of one and reads the payment history. Two
 * repositories read the same history path: one keeps only the orders, the other asks for
 * "include=all" and hands back the whole PaymentHistory.
 */
#include "data/repositories/payment_repository.h"

#include "data/repositories/service_requests.h"
#include "data/repositories/invalid_argument_error.h"

namespace kx {

QCoro::Task<PaymentCreateResult> PaymentRepository::create(int months) {
    // Other values, such as 3, are refused before a request is built; as this is a coroutine, the
    // error appears when the task is awaited.
    if (months != 1 && months != 6 && months != 12)
        throw InvalidArgumentError(QStringLiteral("months"), months, QStringLiteral("Chỉ nhận 1, 6 hoặc 12 tháng"));
    // The client is read while building the call, so the repository isn't used after the wait
    // begins.
    QCoro::Task<PaymentCreateResult> call =
        readAnswer(m_client->post(QStringLiteral("/payments/create"), withBody({{QStringLiteral("months"), months}})),
                   &PaymentCreateResult::fromJson);
    co_return co_await std::move(call);
}

QCoro::Task<PaymentStatusResult> PaymentRepository::status(const QString& orderCode) {
    return readAnswer(m_client->get(withQuery(QStringLiteral("/payments/status"), {{QStringLiteral("orderCode"), orderCode}})),
                      &PaymentStatusResult::fromJson);
}

QCoro::Task<QList<PaymentOrder>> PaymentRepository::history() {
    return readAnswer(m_client->get(QStringLiteral("/payments/history")),
                      [](const QJsonObject& answer) { return PaymentHistory::fromJson(answer).orders; });
}

QCoro::Task<PaymentHistory> PaymentHistoryRepository::history() {
    return readAnswer(
        m_client->get(withQuery(QStringLiteral("/payments/history"), {{QStringLiteral("include"), QStringLiteral("all")}})),
        &PaymentHistory::fromJson);
}

}  // namespace kx
