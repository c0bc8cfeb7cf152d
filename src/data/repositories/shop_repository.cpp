#include "data/repositories/shop_repository.h"

#include "data/models/account_json_strict.h"
#include "data/repositories/answer_reading.h"

namespace kx {

namespace {

const ApiGetOptions optionalToken{.auth = false, .optionalAuth = true};

}  // namespace

QCoro::Task<ShopMe> ShopRepository::me() {
    return readAnswer(m_client->get(QStringLiteral("/shop/me")), &ShopMe::fromJson);
}

QCoro::Task<ShopCatalog> ShopRepository::items() {
    return readAnswer(m_client->get(QStringLiteral("/shop/items"), optionalToken), &ShopCatalog::fromJson);
}

QCoro::Task<bool> ShopRepository::use(const QString& itemId, bool equipped) {
    const QJsonObject body{{QStringLiteral("itemId"), itemId}, {QStringLiteral("equipped"), equipped}};
    return readAnswer(m_client->post(QStringLiteral("/shop/use"), {.body = body}), [](const QJsonObject& answer) {
        return account_json::jFlag(answer.value(QLatin1String("equipped")));
    });
}

QCoro::Task<ShopBuyResult> ShopRepository::buy(const QString& itemId) {
    return readAnswer(m_client->post(QStringLiteral("/shop/buy"), {.body = QJsonObject{{QStringLiteral("itemId"), itemId}}}),
                      &ShopBuyResult::fromJson);
}

QCoro::Task<Leaderboard> ShopRepository::leaderboard() {
    return readAnswer(m_client->get(QStringLiteral("/shop/leaderboard"), optionalToken), &Leaderboard::fromJson);
}

}  // namespace kx
