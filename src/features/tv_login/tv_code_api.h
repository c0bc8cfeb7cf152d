// The TV's two service calls of the sign-in by code: asking for a code, and polling it
// until a signed-in device approves it. The poll secret proves that the poller is the TV
// that asked; it travels only in the poll's header and is shown in no text form.
#pragma once

#include "core/device/device_identity.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

namespace kx {

class ApiClient;

struct TvCodeTicket {
    static constexpr std::chrono::milliseconds defaultPollInterval{4000};
    static constexpr std::chrono::milliseconds minPollInterval{2000};
    static constexpr std::chrono::milliseconds maxPollInterval{30000};

    QString code;  // "ABCD-EFGH"
    QString pollSecret;
    std::optional<QDateTime> expiresAt;  // UTC
    std::chrono::milliseconds pollInterval = defaultPollInterval;

    // Fails with ApiException "BAD_RESPONSE" without a valid code or a poll secret.
    static TvCodeTicket fromApi(const QJsonObject& answer);
    // "TvCodeTicket(<code>, hết hạn <expiry>)", never the secret.
    QString toString() const;
};

// The code still waits for approval.
struct TvPollPending {
    friend bool operator==(const TvPollPending&, const TvPollPending&) = default;
};
// Approved: the whole answer, which carries the new session.
struct TvPollApproved {
    QJsonObject answer;
    // Hides the contents (they hold tokens).
    QString toString() const { return QStringLiteral("TvPollApproved(…)"); }
};
using TvPollResult = std::variant<TvPollPending, TvPollApproved>;

class TvCodeApi {
public:
    TvCodeApi(std::shared_ptr<ApiClient> client, DeviceIdentity device);
    virtual ~TvCodeApi() = default;

    virtual QCoro::Task<TvCodeTicket> create();
    // Fails with ApiException "BAD_RESPONSE" on an answer of another status.
    virtual QCoro::Task<TvPollResult> poll(TvCodeTicket ticket);

private:
    std::shared_ptr<ApiClient> m_client;
    DeviceIdentity m_device;
};

// Over the service client and the device identity.
extern const Provider<std::shared_ptr<TvCodeApi>> tvCodeApiProvider;

}  // namespace kx
