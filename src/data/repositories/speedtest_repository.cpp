/*
 * Requests a speed test ticket with the default token mode and reads it through readAnswer.
 */
#include "data/repositories/speedtest_repository.h"

#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<SpeedtestTicket> SpeedtestRepository::ticket() {
    return readAnswer(m_client->get(QStringLiteral("/speedtest")), SpeedtestTicket::fromJson);
}

}  // namespace kx
