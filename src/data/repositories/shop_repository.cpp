/*
 * Turns each shop action into one request whose answer readAnswer converts to a record or a flag.
 * The methods are plain functions, not coroutines: they build the request before returning, so
 * braced lists are allowed inside the calls and the id references are used only until then.
 */
#include "data/repositories/shop_repository.h"

#include "data/models/account_json_strict.h"
#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<ShopMe> ShopRepository::me() {
    return readAnswer(m_client->get(QStringLiteral("/shop/me")), &ShopMe::fromJson);
}

QCoro::Task<ShopCatalog> ShopRepository::items() {
    return readAnswer(m_client->get(QStringLiteral("/shop/items"), withOptionalToken()), &ShopCatalog::fromJson);
}

QCoro::Task<bool> ShopRepository::use(const QString& itemId, bool equipped) {
    const QJsonObject body{{QStringLiteral("itemId"), itemId}, {QStringLiteral("equipped"), equipped}};
    // The result is the state the service reports, which can differ from the one asked for.
    return readAnswer(m_client->post(QStringLiteral("/shop/use"), withBody(body)), [](const QJsonObject& answer) {
        return account_json::jFlag(answer.value(QLatin1String("equipped")));
    });
}

QCoro::Task<ShopBuyResult> ShopRepository::buy(const QString& itemId) {
    return readAnswer(m_client->post(QStringLiteral("/shop/buy"), withBody({{QStringLiteral("itemId"), itemId}})),
                      &ShopBuyResult::fromJson);
}

QCoro::Task<Leaderboard> ShopRepository::leaderboard() {
    return readAnswer(m_client->get(QStringLiteral("/shop/leaderboard"), withOptionalToken()), &Leaderboard::fromJson);
}

}  // namespace kx
