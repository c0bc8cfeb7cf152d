// The service calls of account deletion that the sign-in flow needs: cancelling a pending
// deletion with the account's e-mail and password, and the date a refused sign-in names.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class ApiClient;
class ApiException;

class AccountDeletionApi {
public:
    explicit AccountDeletionApi(std::shared_ptr<ApiClient> api);

    // DELETE "/me/delete-request" without a token, with {"email": trimmed, "password"}.
    // Nothing is read from the answer; failures propagate as ApiException.
    QCoro::Task<> cancel(const QString& email, const QString& password);

private:
    std::shared_ptr<ApiClient> m_api;
};

extern const Provider<std::shared_ptr<AccountDeletionApi>> accountDeletionApiProvider;

// When the account is due to be deleted, in local time: the error's "deletion" object's
// "scheduledAt", when that is an ISO 8601 date and time; none otherwise.
std::optional<QDateTime> pendingDeletionDate(const ApiException& error);

// A date as day/month/year, with two-digit day and month ("02/03/2025").
QString deletionDateText(const QDateTime& when);

}  // namespace kx
