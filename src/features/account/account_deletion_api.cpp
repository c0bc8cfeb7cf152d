/*
 * Cancels a pending account deletion with the e-mail and password of the account, and works out
 * from an error's details on which day the deletion is due. pendingDeletionDate turns the details
 * into a local date and time, and deletionDateText makes the shown day from that; neither needs
 * the API object.
 */
#include "features/account/account_deletion_api.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "data/repositories/service_requests.h"

#include <QJsonObject>

namespace kx {

AccountDeletionApi::AccountDeletionApi(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<> AccountDeletionApi::cancel(const QString& email, const QString& password) {
    QJsonObject body;
    body.insert(QStringLiteral("email"), email.trimmed());
    // Sent exactly as typed, since spaces can be part of a password.
    body.insert(QStringLiteral("password"), password);
    ApiClient::DeleteOptions options;
    options.body = body;
    options.auth = false;  // the account is signed out everywhere while deletion is pending
    QCoro::Task<> request = ignoreAnswer(m_api->del(QStringLiteral("/me/delete-request"), options));
    co_await std::move(request);
}

const Provider<std::shared_ptr<AccountDeletionApi>> accountDeletionApiProvider(
    "accountDeletionApiProvider",
    [](Ref& ref) { return std::make_shared<AccountDeletionApi>(ref.watch(apiClientProvider)); });

std::optional<QDateTime> pendingDeletionDate(const ApiException& error) {
    // A missing key gives an undefined value, which fails the type checks here just as a wrong
    // type does.
    const QJsonValue deletion = error.details().value(QStringLiteral("deletion"));
    if (!deletion.isObject())
        return std::nullopt;
    const QJsonValue scheduledAt = deletion.toObject().value(QStringLiteral("scheduledAt"));
    if (!scheduledAt.isString())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(scheduledAt.toString(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // The shift can change the day: "2025-03-01T18:00:00Z" at UTC+7 becomes 2 March, shown as
    // "02/03/2025".
    return parsed.toLocalTime();
}

QString deletionDateText(const QDateTime& when) {
    return when.date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace kx
