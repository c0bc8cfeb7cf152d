// The service calls of account deletion: asking for it with the password (the security
// page), cancelling a pending deletion with the account's e-mail and password (the sign-in
// flow), and the date a refused sign-in names.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class ApiClient;
class ApiException;

// When the service will delete the account.
struct DeletionScheduled {
    std::optional<QDateTime> scheduledAt;  // local time
    int graceDays = 30;

    // "scheduledAt" only when it is an ISO 8601 date and time; "graceDays" only when it
    // is a JSON integer (else 30).
    static DeletionScheduled fromJson(const QJsonObject& answer);

    friend bool operator==(const DeletionScheduled&, const DeletionScheduled&) = default;
};

class AccountDeletionApi {
public:
    explicit AccountDeletionApi(std::shared_ptr<ApiClient> api);

    // POST "/me/delete-request" with {"password": as typed}, once no token refresh runs
    // and alone in an exclusive section, so none starts while the service signs every
    // device out. Failures propagate as ApiException.
    QCoro::Task<DeletionScheduled> request(QString password);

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
