// The ticket of one speed test: which file to download and for how long.
#pragma once

#include "core/network/api_client.h"
#include "data/models/release.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class SpeedtestRepository {
public:
    explicit SpeedtestRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Signed in.
    QCoro::Task<SpeedtestTicket> ticket();

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
