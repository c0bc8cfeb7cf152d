// The signed-in user's favourite titles.
#pragma once

#include "core/network/api_client.h"
#include "data/models/favorite.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kx {

class FavoriteRepository {
public:
    explicit FavoriteRepository(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

    // In the service's order, without entries lacking a title id.
    QCoro::Task<QList<FavoriteItem>> list();
    QCoro::Task<> add(QString movieId);
    QCoro::Task<> remove(QString movieId);

private:
    std::shared_ptr<ApiClient> m_api;
};

}  // namespace kx
