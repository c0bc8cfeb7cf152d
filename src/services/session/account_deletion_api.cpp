/*
 * Sends the request to delete an account, sends its cancellation, and reads the deletion date from
 * answers and errors. Both calls use the same path: request posts inside the client's exclusive
 * section, while cancel goes out without a token and proves the account by e-mail and password.
 * Dates from either source pass through localDateTimeOf, so they are in local time or absent.
 */
#include "services/session/account_deletion_api.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "data/repositories/service_requests.h"

#include <QJsonObject>

#include <climits>

namespace kx {

AccountDeletionApi::AccountDeletionApi(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

namespace {

std::optional<QDateTime> localDateTimeOf(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // The calendar day can change here: 2025-03-01T20:00:00Z is 03:00 on 2 March at UTC+7, which
    // deletionDateText shows as 02/03/2025.
    return parsed.toLocalTime();
}

}  // namespace

DeletionScheduled DeletionScheduled::fromJson(const QJsonObject& answer) {
    DeletionScheduled scheduled;
    scheduled.scheduledAt = localDateTimeOf(answer.value(QStringLiteral("scheduledAt")));
    // toInteger gives 0 for a number that is not whole, so 14.5 fails the equality test and the
    // default of 30 stays. The range test guards the narrowing to int.
    const QJsonValue days = answer.value(QStringLiteral("graceDays"));
    // A whole number only: 14.5 or "14" count as missing.
    if (days.isDouble() && days.toDouble() == double(days.toInteger()) && days.toInteger() >= INT_MIN &&
        days.toInteger() <= INT_MAX)
        scheduled.graceDays = int(days.toInteger());
    return scheduled;
}

QCoro::Task<DeletionScheduled> AccountDeletionApi::request(QString password) {
    const QJsonObject body{{QStringLiteral("password"), password}};
    // The body is captured by value because the client may run this only after waiting for its
    // section.
    std::function<QCoro::Task<QJsonObject>(ExclusivePoster)> post = [body](ExclusivePoster poster) {
        return poster.postExclusive(QStringLiteral("/me/delete-request"), body);
    };
    // The client's section waits until no refresh runs, then holds every refresh back.
    QCoro::Task<QJsonObject> sending = m_api->exclusive<QJsonObject>(std::move(post));
    const QJsonObject answer = co_await std::move(sending);
    co_return DeletionScheduled::fromJson(answer);
}

// The references are read before the first co_await, which a QCoro task reaches eagerly. Code
// after the suspension must not use them, as the caller's strings may be gone.
QCoro::Task<> AccountDeletionApi::cancel(const QString& email, const QString& password) {
    QJsonObject body;
    body.insert(QStringLiteral("email"), email.trimmed());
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
    const QJsonValue deletion = error.details().value(QStringLiteral("deletion"));
    if (!deletion.isObject())
        return std::nullopt;
    return localDateTimeOf(deletion.toObject().value(QStringLiteral("scheduledAt")));
}

QString deletionDateText(const QDateTime& when) {
    // Takes the day in the time zone that `when` carries, so callers convert to local time first.
    return when.date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace kx
