/*
 * Obtains a sign-in code for this TV and asks whether it has been approved. create() returns a
 * ticket with the code and secret that poll() sends back, plus the interval to poll at; the api
 * itself keeps no record of tickets. A missing code, missing secret or unknown status throws
 * BAD_RESPONSE, while a bad expiry or interval is tolerated.
 */
#include "features/tv_login/tv_code_api.h"

#include "core/network/api_client.h"
#include "data/models/tv.h"
#include "data/repositories/service_requests.h"

#include <cmath>

namespace kx {

namespace {

ApiException tvCodeBadAnswer() {
    return ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi mã TV không hợp lệ."));
}

std::chrono::milliseconds tvCodePollInterval(const QJsonValue& value) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return TvCodeTicket::defaultPollInterval;
    const double ms = std::round(value.toDouble() * 1000);
    // Clamped while still a double, because converting a double outside the integer's range is
    // undefined. A value of 2.5 seconds is 2500 ms before the limits apply.
    const double clamped = std::clamp(ms, double(TvCodeTicket::minPollInterval.count()),
                                      double(TvCodeTicket::maxPollInterval.count()));
    return std::chrono::milliseconds(qint64(clamped));
}

TvPollResult tvCodeReadPoll(const QJsonObject& answer) {
    const QString status = answer.value(QLatin1String("status")).toString();
    if (status == QLatin1String("pending"))
        return TvPollPending{};
    if (status == QLatin1String("approved"))
        return TvPollApproved{answer};
    // An absent or unknown status is an error and not "pending", so it cannot pass for a code that
    // is still waiting.
    throw tvCodeBadAnswer();
}

}  // namespace

TvCodeTicket TvCodeTicket::fromApi(const QJsonObject& answer) {
    const QJsonValue codeValue = answer.value(QLatin1String("code"));
    const std::optional<QString> code =
        codeValue.isString() ? normalizeTvCode(codeValue.toString()) : std::optional<QString>();
    const QJsonValue secret = answer.value(QLatin1String("pollSecret"));
    // Both are required because every poll() needs them.
    if (!code || !secret.isString() || secret.toString().isEmpty())
        throw tvCodeBadAnswer();
    TvCodeTicket ticket;
    ticket.code = *code;
    ticket.pollSecret = secret.toString();
    const QDateTime expiry = QDateTime::fromString(answer.value(QLatin1String("expiresAt")).toString(), Qt::ISODateWithMs);
    // An absent or unreadable expiry parses as an invalid date and leaves expiresAt unset; the
    // ticket is still usable.
    if (expiry.isValid())
        ticket.expiresAt = expiry.toUTC();
    ticket.pollInterval = tvCodePollInterval(answer.value(QLatin1String("pollIntervalSec")));
    return ticket;
}

// Gives the code and expiry but leaves out pollSecret, which should not end up in printed text.
QString TvCodeTicket::toString() const {
    const QString expiry = expiresAt ? expiresAt->toString(Qt::ISODateWithMs) : QStringLiteral("không có");
    return QStringLiteral("TvCodeTicket(") + code + QStringLiteral(", hết hạn ") + expiry + u')';
}

TvCodeApi::TvCodeApi(std::shared_ptr<ApiClient> client, DeviceIdentity device)
    : m_client(std::move(client)), m_device(std::move(device)) {}

QCoro::Task<TvCodeTicket> TvCodeApi::create() {
    ApiClient::PostOptions options = withBody(QJsonObject{{QStringLiteral("deviceId"), m_device.deviceId()},
                                                          {QStringLiteral("name"), DeviceIdentity::cleanName(m_device.name())}});
    // Sent without auth, as the code is what this TV signs in with.
    options.auth = false;
    const std::shared_ptr<ApiClient> client = m_client;  // the api may go meanwhile
    QCoro::Task<QJsonObject> call = client->post(QStringLiteral("/tv/code"), std::move(options));
    const QJsonObject answer = co_await std::move(call);
    co_return TvCodeTicket::fromApi(answer);
}

// The ticket is taken by value so that the coroutine owns it while suspended.
QCoro::Task<TvPollResult> TvCodeApi::poll(TvCodeTicket ticket) {
    ApiClient::GetOptions options = withoutToken();
    options.headers.set(QStringLiteral("X-Poll-Secret"), ticket.pollSecret);
    if (!m_device.appVersion().isEmpty())
        options.headers.set(QStringLiteral("X-App-Version"), m_device.appVersion());
    const std::shared_ptr<ApiClient> client = m_client;
    QCoro::Task<QJsonObject> call = client->get(QStringLiteral("/tv/code/") + pathSegment(ticket.code), std::move(options));
    // Nothing after this point touches a member, and the local pointer holds the client, so the
    // call can finish after this object is gone.
    const QJsonObject answer = co_await std::move(call);
    co_return tvCodeReadPoll(answer);
}

const Provider<std::shared_ptr<TvCodeApi>> tvCodeApiProvider("tvCodeApiProvider", [](Ref& ref) {
    // Both are watched, so a new client or device identity leads to a new api; a call under way
    // keeps the client it started with.
    return std::make_shared<TvCodeApi>(ref.watch(apiClientProvider), ref.watch(deviceIdentityProvider));
});

}  // namespace kx
