/*
 * Covers the donation calls and the VIP purchase paid with stones, each as one request whose JSON
 * answer is read into a result. The fund's progress and the donor list ask for no token; the other
 * calls don't. The methods are not coroutines, so arguments taken by reference are read before the
 * task is returned and need not outlive the call.
 */
#include "data/repositories/donate_repository.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"
#include "data/repositories/service_requests.h"

namespace kx {

QCoro::Task<DonateProgress> DonateRepository::progress() {
    return readAnswer(m_client->get(QStringLiteral("/donate"), withoutToken()), &DonateProgress::fromJson);
}

QCoro::Task<DonateCreateResult> DonateRepository::create(qint64 amount, const std::optional<QString>& goalKey) {
    QJsonObject body{{QStringLiteral("amount"), amount}};
    // With no goal the key is left out, not sent as null.
    if (goalKey)
        body.insert(QStringLiteral("goal"), *goalKey);
    return readAnswer(m_client->post(QStringLiteral("/donate/create"), withBody(body)), &DonateCreateResult::fromJson);
}

QCoro::Task<DonateStatusResult> DonateRepository::status(const QString& orderCode) {
    return readAnswer(m_client->get(withQuery(QStringLiteral("/donate/status"), {{QStringLiteral("orderCode"), orderCode}})),
                      &DonateStatusResult::fromJson);
}

QCoro::Task<QList<DonorEntry>> DonateRepository::donors() {
    return readAnswer(m_client->get(QStringLiteral("/donate/donors"), withoutToken()), [](const QJsonObject& answer) {
        return json::listOf<DonorEntry>(answer.value(QLatin1String("donors")), [](const QJsonObject& donor) {
            using namespace account_json;
            // The rank is the one the service sends, not the place in the list; anonymousName is
            // the fallback for the name.
            return DonorEntry{jInt(donor.value(QLatin1String("rank"))),
                              jStr(donor.value(QLatin1String("name")), DonorEntry::anonymousName),
                              jInt(donor.value(QLatin1String("amountVnd")))};
        });
    });
}

QCoro::Task<qint64> DonateRepository::buyVipWithLinhthach(int months) {
    return readAnswer(m_client->post(QStringLiteral("/vip/buy"), withBody({{QStringLiteral("months"), months}})),
                      [](const QJsonObject& answer) {
                          // Callers can't tell a missing number from a real 0.
                          return account_json::jNumInt(answer.value(QLatin1String("linhthach"))).value_or(0);
                      });
}

}  // namespace kx
