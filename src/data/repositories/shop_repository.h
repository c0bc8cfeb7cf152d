// The item shop: the user's shop state, the catalogue, equipping, buying, and the user
// leaderboard.
#pragma once

#include "core/network/api_client.h"
#include "data/models/shop.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

class ShopRepository {
public:
    explicit ShopRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    QCoro::Task<ShopMe> me();
    // Sent with the token when one is stored: the service then adds the balance and
    // what the user may buy.
    QCoro::Task<ShopCatalog> items();
    // Equips (true) or takes off (false) an owned item; answers the service's
    // "equipped", false when it sends none.
    QCoro::Task<bool> use(const QString& itemId, bool equipped);
    QCoro::Task<ShopBuyResult> buy(const QString& itemId);
    // Sent with the token when one is stored: the service then adds the user's own row.
    QCoro::Task<Leaderboard> leaderboard();

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
