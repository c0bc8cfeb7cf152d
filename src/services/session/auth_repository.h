// The client of the service's authentication calls under "/auth/": sign-in, registration,
// sign-out, password reset by security answer, password change, the current user, the
// security question, the suggested questions and the account's devices. Calls that issue
// or end tokens store or clear them in the service client's token store. Failures are
// ApiException; a device-limit refusal of a sign-in is a DeviceLimitException and a
// locked security answer an AnswerLockedException (auth_exceptions.h).
#pragma once

#include "core/device/device_identity.h"
#include "services/session/auth_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace kx {

class ApiClient;

struct RegisterArgs {
    QString name;
    QString email;
    QString password;
    QString question;
    QString answer;
};

struct ForgotResetArgs {
    QString email;
    QString answer;
    QString newPassword;
};

struct ChangePasswordArgs {
    QString currentPassword;
    QString newPassword;
};

struct SetSecurityQuestionArgs {
    QString currentPassword;
    QString question;
    QString answer;
};

class AuthRepository {
public:
    // How long a sign-out or the removal of this device waits for the service before the
    // tokens are cleared anyway.
    static constexpr std::chrono::milliseconds defaultBestEffortLimit{8000};

    AuthRepository(std::shared_ptr<ApiClient> client, DeviceIdentity device,
                   std::chrono::milliseconds bestEffortLimit = defaultBestEffortLimit);

    // Signs in with an e-mail address or a user name; stores the new pair. An answer
    // "DEVICE_CONFLICT" is tried once more after 300 ms.
    QCoro::Task<AuthSession> login(QString login, QString password, bool replaceDevice = false);
    // Opens an account and signs it in on this device; stores the new pair.
    QCoro::Task<AuthSession> registerAccount(RegisterArgs args);
    // Tells the service (at most the best-effort limit, whatever it answers), then clears
    // the tokens. Without a stored pair nothing is sent.
    QCoro::Task<void> logout();
    QCoro::Task<ForgotQuestion> forgotQuestion(QString email);
    // Sets a new password by the security answer; the service ends every session of the
    // account, so a stored pair is cleared.
    QCoro::Task<void> forgotReset(ForgotResetArgs args);
    // One exclusive section: no refresh or other authorised request overlaps it, and the
    // new pair is stored before any of them goes on. When the outcome is unknown (out of
    // reach, a bad answer, a server error) the old pair may be dead: it is cleared.
    QCoro::Task<ChangePasswordResult> changePassword(ChangePasswordArgs args);
    QCoro::Task<MeResult> me();
    QCoro::Task<SecurityQuestionInfo> securityQuestion();
    QCoro::Task<void> setSecurityQuestion(SetSecurityQuestionArgs args);
    // The service's questions; the built-in ones when it gives none or cannot be asked.
    QCoro::Task<QStringList> suggestedQuestions();
    QCoro::Task<QList<AuthDevice>> devices();
    // Signs a device of the account out. `id` must be a device row id (24 hexadecimal
    // digits); anything else fails with "NOT_FOUND" before a request. Removing this
    // device is best effort and then clears the tokens.
    QCoro::Task<void> removeDevice(QString id, bool thisDevice);

    std::chrono::milliseconds bestEffortLimit() const { return m_bestEffortLimit; }

private:
    std::shared_ptr<ApiClient> m_client;
    DeviceIdentity m_device;
    std::chrono::milliseconds m_bestEffortLimit;
};

}  // namespace kx
