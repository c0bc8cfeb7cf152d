#include "data/repositories/speedtest_repository.h"

#include "data/repositories/answer_reading.h"

namespace kx {

QCoro::Task<SpeedtestTicket> SpeedtestRepository::ticket() {
    return readAnswer(m_client->get(QStringLiteral("/speedtest")), SpeedtestTicket::fromJson);
}

}  // namespace kx
