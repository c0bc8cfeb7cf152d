// The donation fund: its progress, donation orders, and the donor ranking. Also the VIP
// purchase paid with stones.
#pragma once

#include "core/network/api_client.h"
#include "data/models/donate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class DonateRepository {
public:
    explicit DonateRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Public: sent without a token.
    QCoro::Task<DonateProgress> progress();
    // `goalKey`: the goal the donation is for; none for the fund as a whole.
    QCoro::Task<DonateCreateResult> create(qint64 amount, const std::optional<QString>& goalKey = std::nullopt);
    QCoro::Task<DonateStatusResult> status(const QString& orderCode);
    // Public: sent without a token.
    QCoro::Task<QList<DonorEntry>> donors();
    // Buys VIP with stones; answers the service's "linhthach" (0 when it sends none).
    QCoro::Task<qint64> buyVipWithLinhthach(int months);

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
