// Approving a TV's sign-in code from a signed-in device.
#pragma once

#include "core/network/api_client.h"
#include "data/models/tv.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class TvRepository {
public:
    explicit TvRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Signed in. A code that is not a TV code fails as an unknown one ("CODE_NOT_FOUND",
    // 404) without a request; `replaceDevice` lets the TV take the place of another
    // device when the account has no free one.
    QCoro::Task<TvApproveResult> approve(QString code, bool replaceDevice);

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
