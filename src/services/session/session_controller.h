// The session controller: whether somebody is signed in on this device, who, and in what
// condition the account is. It checks the stored tokens at start-up, falls back to an
// offline session from the cache when the service cannot be reached (and checks again
// when the network comes back), signs users in and out, keeps the profile, VIP status and
// account flags up to date, mirrors every signed-in state into the session cache and
// wipes the per-user data at every sign-out. Every change of its state moves the
// router's refresh counter.
#pragma once

#include "services/session/auth_repository.h"
#include "services/session/session_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class Completion;

class ApiException;
class AppDatabase;
class NetworkInfoChanges;
class NetworkInfoSource;
class SessionCache;
class TokenStore;
class UserDataCleanup;

class SessionController : public AsyncNotifier<SessionState> {
public:
    SessionController();
    ~SessionController() override;

    // The start-up check; never fails: every failure becomes a state.
    QCoro::Task<SessionState> build(Ref& ref) override;

    QCoro::Task<SignedIn> login(QString login, QString password, bool replaceDevice = false);
    QCoro::Task<SignedIn> registerAccount(RegisterArgs args);
    // A session whose tokens the caller has stored already (TV sign-in).
    QCoro::Task<SignedIn> adoptSession(AuthSession session);
    QCoro::Task<> logout();
    // Another device's row is only removed; this device's row signs out.
    QCoro::Task<> removeDevice(QString id, bool thisDevice);
    QCoro::Task<> forgotReset(ForgotResetArgs args);
    QCoro::Task<ChangePasswordResult> changePassword(ChangePasswordArgs args);
    // The new password of a forced change, kept for the security-question step; forgotten
    // after the first read and at every sign-out.
    std::optional<QString> takePasswordForQuestion();
    QCoro::Task<> setSecurityQuestion(SetSecurityQuestionArgs args);
    // With `fresh` the VIP status is taken as given; without it the service is asked.
    // None while signed out.
    QCoro::Task<std::optional<VipStatus>> refreshVip(std::optional<VipStatus> fresh = std::nullopt);
    QCoro::Task<> applyUser(AppUser user);
    QCoro::Task<> addTuvi(qint64 points);
    QCoro::Task<> revalidate();

    bool isWatchingNetwork() const { return m_reconnect != nullptr; }

private:
    // What the controller works with, read from the container when an operation starts
    // and held by it to the end, so a rebuild meanwhile changes nothing under it.
    struct Services {
        std::shared_ptr<TokenStore> tokens;
        std::shared_ptr<AuthRepository> auth;
        std::shared_ptr<SessionCache> cache;
        std::shared_ptr<UserDataCleanup> cleanup;
        std::shared_ptr<AppDatabase> database;
    };
    Services services() const;
    std::optional<SignedIn> signedIn() const;
    void publish(SessionState state);

    QCoro::Task<SessionState> verify(bool retried = false);
    static bool isAuthFailure(const ApiException& error);
    QCoro::Task<SessionState> offlineState();
    void startReconnectWatch();
    void stopReconnectWatch();
    QCoro::Task<> onNetworkBack();
    QCoro::Task<> onSignedOut(SignOutReason reason);
    QCoro::Task<> toSignedOut(SignOutReason reason);
    QCoro::Task<> clearUserData();
    QCoro::Task<> saveCache(SignedIn state);
    QCoro::Task<SignedIn> adopt(AuthSession session);

    ProviderContainer* m_container = nullptr;
    int m_busy = 0;  // the controller's own sign-outs under way
    std::unique_ptr<NetworkInfoChanges> m_reconnect;
    bool m_revalidating = false;
    std::optional<QString> m_passwordForQuestion;
    QMetaObject::Connection m_signedOutConnection;
    // Ends once the legacy per-user keys of the latest start-up have moved; clearing the
    // user's data waits for it, so that nothing moved afterwards outlives a sign-out.
    std::shared_ptr<Completion> m_legacyKeysMoved;
};

extern const AsyncNotifierProvider<SessionController> sessionControllerProvider;

// The session's value while it is a SignedIn; none while loading or signed out.
extern const Provider<std::optional<SignedIn>> signedInProvider;

// The user's id while the session shows somebody signed in (also while it checks again);
// none when signed out, before the session's first answer and when it failed.
std::optional<QString> signedInUserIdOf(const AsyncValue<SessionState>& session);

// Keeps signedInUserIdProvider (core/session) at the session's user, at once and after
// every change of the session, for as long as the subscription lives.
ProviderSubscription feedSignedInUserId(ProviderContainer& container);

}  // namespace kx
