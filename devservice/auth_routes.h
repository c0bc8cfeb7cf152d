// The stand-in's authentication routes under "/api/v1/auth/" over its accounts
// (auth_accounts.h): sign-in with the device limit (one phone, one TV, one computer per
// account), registration, sign-out, password reset by security answer (locked for an hour
// after 5 wrong answers), password change, the current user, the security question, the
// suggested questions, the account's devices (renamed by PATCH; an account marked
// "deviceRenameUnsupported" gets a bare 405 instead, as a service without that operation),
// and the token refresh; and "/api/v1/me/delete-request": POST asks for the signed-in
// account's deletion (30 days ahead, every session ended; refused for administrators),
// DELETE cancels a pending one without a token.
// A bearer token is accepted only while it is the newest access token of its session;
// any other gets TOKEN_EXPIRED, so every refresh shows. Refusals of the refresh are
// scripted on the service (DevService::script).
#pragma once

#include "devservice/auth_accounts.h"
#include "devservice/dev_service.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace devservice {

class DevAuth {
public:
    using Pair = DevTokenPair;

    // Registers the routes on `service`, which must outlive this object.
    explicit DevAuth(DevService& service);
    ~DevAuth();
    DevAuth(const DevAuth&) = delete;
    DevAuth& operator=(const DevAuth&) = delete;

    // Signs the sample user in on the tests' device ("device-1"), as a sign-in would,
    // and gives the new pair; that device's earlier tokens stop working.
    Pair issue();
    // The newest pair any route issued.
    const std::optional<Pair>& current() const { return m_accounts.newest(); }
    // The current access token counts as expired until its session gets a new pair;
    // the refresh token stays good.
    void expireAccessToken();
    // Whether `password` is now the password of the account with that e-mail address.
    bool passwordMatches(const QString& email, const QString& password);
    DevAccounts& accounts() { return m_accounts; }

    // Calls of the refresh route (scripted answers do not reach it).
    int refreshCalls() const { return m_refreshCalls; }
    // Pairs issued by the refresh route.
    int refreshesIssued() const { return m_refreshesIssued; }

    // The lifetime of the pairs issued from now on.
    void setAccessLifetime(std::chrono::seconds lifetime) { m_accounts.accessLifetime = lifetime; }
    // How long the refresh route takes to answer.
    std::chrono::milliseconds refreshDelay{0};
    // How long a password change takes to answer.
    std::chrono::milliseconds changePasswordDelay{300};
    // How long a deletion request takes to answer.
    std::chrono::milliseconds deleteRequestDelay{0};

private:
    struct Caller {
        DevAccount* account = nullptr;
        DevDeviceRow* row = nullptr;
    };
    // The session of the request's bearer token, or the refusal.
    std::optional<DevReply> signedIn(const DevRequest& request, Caller& caller);
    // A session answer: the new pair, the device row, the user and the two flags.
    QJsonObject sessionAnswer(DevAccount& account, DevDeviceRow& row);
    // Signs the device in on the account, or gives the device-limit refusal.
    std::optional<DevReply> signInDevice(DevAccount& account, const DevDeviceInfo& device, bool replace,
                                         DevDeviceRow*& signedInRow);
    void endSessionsOf(const QString& accountId, const QString& keepRowId, int* ended = nullptr);

    DevReply login(const DevRequest& request);
    DevReply registerAccount(const DevRequest& request);
    DevReply logout(const DevRequest& request);
    DevReply forgotQuestion(const DevRequest& request);
    DevReply forgotReset(const DevRequest& request);
    DevReply changePassword(const DevRequest& request);
    DevReply refresh(const DevRequest& request);
    DevReply authMe(const DevRequest& request);
    DevReply profileProbe(const DevRequest& request);
    DevReply securityQuestion(const DevRequest& request);
    DevReply setSecurityQuestion(const DevRequest& request);
    DevReply suggestedQuestions(const DevRequest& request) const;
    DevReply devices(const DevRequest& request);
    DevReply removeDevice(const DevRequest& request);
    DevReply requestDeletion(const DevRequest& request);
    DevReply renameDevice(const DevRequest& request);
    DevReply cancelDeletion(const DevRequest& request);

    std::shared_ptr<AccountStore> m_users;
    DevAccounts m_accounts;
    int m_refreshCalls = 0;
    int m_refreshesIssued = 0;
};

}  // namespace devservice
