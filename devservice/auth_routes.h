// The stand-in's tokens: it issues token pairs, refreshes them at POST
// "/api/v1/auth/refresh", and checks the bearer token of the routes that need one
// (GET "/api/v1/me", the slow POST "/api/v1/auth/change-password"). Only the newest
// access token is accepted; any other gets TOKEN_EXPIRED, so every refresh shows.
// Refusals of the refresh are scripted on the service (DevService::script).
#pragma once

#include "devservice/dev_service.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace devservice {

class DevAuth {
public:
    struct Pair {
        QString accessToken;
        QString refreshToken;
        QDateTime accessExpiresAt;
        QDateTime refreshExpiresAt;
        // The service's form: the two tokens and their expiry times (ISO-8601, UTC).
        QJsonObject toJson() const;
    };

    // Registers the routes on `service`, which must outlive this object.
    explicit DevAuth(DevService& service);

    // A new pair that replaces the current one, as a sign-in gives.
    Pair issue();
    const std::optional<Pair>& current() const { return m_current; }
    // The current access token counts as expired until the next pair is issued; the
    // refresh token stays good.
    void expireAccessToken() { m_accessExpired = true; }

    // Calls of the refresh route (scripted answers do not reach it).
    int refreshCalls() const { return m_refreshCalls; }
    // Pairs issued by the refresh route.
    int refreshesIssued() const { return m_refreshesIssued; }

    std::chrono::seconds accessLifetime{900};
    std::chrono::seconds refreshLifetime{30 * 24 * 3600};
    // How long the refresh route takes to answer.
    std::chrono::milliseconds refreshDelay{0};
    // How long a password change takes to answer.
    std::chrono::milliseconds changePasswordDelay{300};
    QString password = QStringLiteral("matkhau-cu-123");

private:
    DevReply refresh(const DevRequest& request);
    DevReply me(const DevRequest& request) const;
    DevReply changePassword(const DevRequest& request);
    // The refusal for a request without the newest access token, or none.
    std::optional<DevReply> bearerRefusal(const DevRequest& request) const;

    std::optional<Pair> m_current;
    bool m_accessExpired = false;
    int m_issued = 0;
    int m_refreshCalls = 0;
    int m_refreshesIssued = 0;
};

}  // namespace devservice
