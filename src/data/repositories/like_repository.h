// Likes on titles.
#pragma once

#include "core/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

// The state after a like toggle.
struct LikeToggleResult {
    bool liked = false;       // only a JSON boolean counts
    qint64 tuviGained = 0;    // "tu vi" points the like earned

    bool operator==(const LikeToggleResult&) const = default;
};

class LikeRepository {
public:
    explicit LikeRepository(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    QCoro::Task<LikeToggleResult> toggle(QString movieId);

private:
    std::shared_ptr<ApiClient> m_api;
};

}  // namespace kx
