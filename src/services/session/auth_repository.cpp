/*
 * Sends the authentication requests and turns their answers into models, a stored token pair or an
 * exception. The public methods build the body, and the longer flows then run in free coroutines
 * that get the shared client and the body by value, so they do not depend on the repository object
 * while they wait. Sign-in and registration go out without a token and save the returned pair
 * before they give the session. Sign-out, the removal of this device and a password reset clear
 * the pair after their request, and a password change replaces it inside the client's exclusive
 * section.
 */
#include "services/session/auth_repository.h"

#include "core/network/api_client.h"
#include "data/repositories/service_requests.h"
#include "services/session/auth_exceptions.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>
#include <limits>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcAuthRepository, "kx.auth.repository")

using namespace std::chrono_literals;

// A second sign-in of the same device that crossed another is asked once more.
constexpr std::chrono::milliseconds authConflictRetryDelay = 300ms;
constexpr qsizetype authDeviceRowIdLength = 24;

const QString authLoginPath = QStringLiteral("/auth/login");
const QString authRegisterPath = QStringLiteral("/auth/register");
const QString authLogoutPath = QStringLiteral("/auth/logout");
const QString authForgotQuestionPath = QStringLiteral("/auth/forgot/question");
const QString authForgotResetPath = QStringLiteral("/auth/forgot/reset");
const QString authChangePasswordPath = QStringLiteral("/auth/change-password");
const QString authMePath = QStringLiteral("/auth/me");
const QString authSecurityQuestionPath = QStringLiteral("/auth/security-question");
const QString authSuggestedQuestionsPath = QStringLiteral("/auth/suggested-questions");
const QString authDevicesPath = QStringLiteral("/auth/devices");

// Out of reach, a bad answer or a server error: whether the service acted is not known.
bool authOutcomeUnknown(const ApiException& error) {
    // An error without a status counts as 0 here, so it can be unknown only through the first two
    // tests. A 404 fails the last test, a 503 passes it.
    return error.isNetwork() || error.code() == QLatin1String("BAD_RESPONSE") || error.statusCode().value_or(0) >= 500;
}

// Accepts exactly 24 characters out of 0-9, a-f and A-F. The id becomes part of a request path, so
// a slash or a question mark must not get through.
bool authIsDeviceRowId(const QString& id) {
    if (id.size() != authDeviceRowIdLength)
        return false;
    for (const QChar c : id) {
        // The plain ranges keep to ASCII; QChar::isDigit() would also accept the digits of other
        // scripts.
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// A JSON number cut to a whole number; 0 for anything else.
int authWholeNumber(const QJsonValue& value) {
    // Text is not converted: the string "3" gives 0 as well.
    if (!value.isDouble())
        return 0;
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double number = std::trunc(value.toDouble());
    // The limits come before the cast, because casting a double outside the range of int is
    // undefined. 3e9 gives 2147483647.
    if (number >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// The device identity's service form, in its documented member order.
OrderedJsonObject authDeviceForm(const DeviceIdentity& device) {
    static const char* const order[] = {"deviceId", "type", "platform", "name", "appVersion"};
    // Only the five listed names are carried over. A member that toApiJson() gives under another
    // name does not reach the service until it is added to the list.
    QJsonObject members = device.toApiJson();
    OrderedJsonObject form;
    for (const char* key : order)
        form.insert(QLatin1String(key), members.take(QLatin1String(key)));
    return form;
}

// Keeps the member order of the body and leaves the access token off, since sign-in, registration
// and the reset must work for a user who has no valid token.
QCoro::Task<QJsonObject> authPostWithoutToken(ApiClient& client, const QString& path, const OrderedJsonObject& body) {
    ApiClient::PostOptions options = withOrderedBody(body);
    options.auth = false;
    return client.post(path, std::move(options));
}

// Stores the pair of a sign-in answer and gives its session.
QCoro::Task<AuthSession> authAcceptSession(std::shared_ptr<TokenStore> store, QJsonObject answer) {
    AuthSession session = AuthSession::fromApi(answer);
    // Saved before the session is returned, so that a caller who goes on with authorised requests
    // finds the new token. If saving fails, the caller gets that error and no session.
    QCoro::Task<void> saving = store->save(session.tokens);
    co_await std::move(saving);
    co_return session;
}

// Waits for the call at most `limit`; its answer, failure or time-out do not matter.
QCoro::Task<void> authAwaitAtMost(QCoro::Task<QJsonObject> call, std::chrono::milliseconds limit) {
    // Shared by the two handlers of the call and the timer; the first of them to finish ends the
    // wait. The call is not cancelled when the limit passes, so its late handler still needs the
    // object, which the captured pointer keeps alive.
    const std::shared_ptr<Completion> settled = Completion::make();
    spawn(
        std::move(call), [settled](const QJsonObject&) { settled->complete(); },
        [settled](std::exception_ptr) { settled->complete(); });
    QTimer limitTimer;
    limitTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 percent, which would be 400 ms at the default
    // limit of 8000 ms.
    limitTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limitTimer, &QTimer::timeout, [settled] { settled->complete(); });
    limitTimer.start(limit);
    co_await *settled;
}

QCoro::Task<void> authClearTokens(std::shared_ptr<TokenStore> store, SignOutReason reason) {
    QCoro::Task<void> clearing = store->clear(reason);
    co_await std::move(clearing);
}

// Clears the pair after an unknown outcome; a key store that fails to delete does not hide
// the error the caller is about to get (the pair is gone from memory either way).
QCoro::Task<void> authForgetAfterUnknownOutcome(std::shared_ptr<TokenStore> store) {
    try {
        // The reason is revoked and not manual, because the user did not ask for this sign-out.
        QCoro::Task<void> clearing = authClearTokens(store, SignOutReason::revoked);
        co_await std::move(clearing);
    } catch (const std::exception& error) {
        qCWarning(lcAuthRepository) << "the token pair could not be deleted from the key store:" << error.what();
    }
}

// Signs in with at most two requests. An error of the second one, another DEVICE_CONFLICT
// included, goes to the caller. A DEVICE_LIMIT from either request becomes a DeviceLimitException,
// so callers can tell it by its type.
QCoro::Task<AuthSession> authLogin(std::shared_ptr<ApiClient> client, OrderedJsonObject body) {
    try {
        QJsonObject answer;
        bool conflict = false;
        try {
            QCoro::Task<QJsonObject> first = authPostWithoutToken(*client, authLoginPath, body);
            answer = co_await std::move(first);
        } catch (const ApiException& error) {
            if (error.code() != QLatin1String("DEVICE_CONFLICT"))
                throw;
            // Only a flag is set here, because C++ does not allow co_await inside a catch handler;
            // the pause and the second request follow after it.
            conflict = true;
        }
        if (conflict) {
            QCoro::Task<> pause = QCoro::sleepFor(authConflictRetryDelay);
            co_await std::move(pause);
            QCoro::Task<QJsonObject> second = authPostWithoutToken(*client, authLoginPath, body);
            answer = co_await std::move(second);
        }
        QCoro::Task<AuthSession> accepting = authAcceptSession(client->tokenStore(), answer);
        co_return co_await std::move(accepting);
    } catch (const DeviceLimitException&) {
        // An error that already has the specific type passes unchanged; the next handler converts
        // by the error code.
        throw;
    } catch (const ApiException& error) {
        if (error.code() == QLatin1String("DEVICE_LIMIT"))
            throw DeviceLimitException(error);
        // A bare throw keeps the type the error was thrown with; throwing the caught reference
        // would cut it down to ApiException.
        throw;
    }
}

// Makes a single attempt: unlike in authLogin(), a conflict is not tried again, and errors reach
// the caller as they came.
QCoro::Task<AuthSession> authRegister(std::shared_ptr<ApiClient> client, OrderedJsonObject body) {
    QCoro::Task<QJsonObject> call = authPostWithoutToken(*client, authRegisterPath, body);
    const QJsonObject answer = co_await std::move(call);
    QCoro::Task<AuthSession> accepting = authAcceptSession(client->tokenStore(), answer);
    co_return co_await std::move(accepting);
}

QCoro::Task<void> authLogout(std::shared_ptr<ApiClient> client, std::chrono::milliseconds limit) {
    const std::shared_ptr<TokenStore> store = client->tokenStore();
    QCoro::Task<std::optional<TokenPair>> loading = store->load();
    const std::optional<TokenPair> pair = co_await std::move(loading);
    if (!pair)
        co_return;
    // The request goes out while the pair is still stored, because it needs the token. Its errors
    // are dropped, so the clearing below also happens without a network, after the limit at the
    // latest.
    QCoro::Task<void> telling = authAwaitAtMost(client->post(authLogoutPath, withBody(QJsonObject())), limit);
    co_await std::move(telling);
    // A failure to clear is not swallowed: it reaches the caller of logout().
    QCoro::Task<void> clearing = authClearTokens(store, SignOutReason::manual);
    co_await std::move(clearing);
}

// Clears the stored pair only after the service has accepted the reset. A refusal, such as a wrong
// answer, is thrown before that point and leaves the pair as it is.
QCoro::Task<void> authForgotReset(std::shared_ptr<ApiClient> client, OrderedJsonObject body) {
    try {
        QCoro::Task<QJsonObject> call = authPostWithoutToken(*client, authForgotResetPath, body);
        co_await std::move(call);
    } catch (const AnswerLockedException&) {
        throw;
    } catch (const ApiException& error) {
        // The service tells a locked answer by its code alone; the conversion lets callers catch
        // it by type.
        if (error.code() == QLatin1String("ANSWER_LOCKED"))
            throw AnswerLockedException(error);
        throw;
    }
    // The reset ended every session of the account, this one's too.
    const std::shared_ptr<TokenStore> store = client->tokenStore();
    QCoro::Task<std::optional<TokenPair>> loading = store->load();
    const std::optional<TokenPair> pair = co_await std::move(loading);
    // A reset asked for while signed out ends here, as there is no pair to clear.
    if (!pair)
        co_return;
    QCoro::Task<void> clearing = authClearTokens(store, SignOutReason::manual);
    co_await std::move(clearing);
}

// The body of the password change's exclusive section.
QCoro::Task<ChangePasswordResult> authChangeInSection(ExclusivePoster poster, std::shared_ptr<TokenStore> store,
                                                      QJsonObject body) {
    QJsonObject answer;
    // Holds the failure until the handler is left, because clearing the pair needs co_await, which
    // a handler cannot contain.
    std::exception_ptr unknownOutcome;
    try {
        QCoro::Task<QJsonObject> call = poster.postExclusive(authChangePasswordPath, body);
        answer = co_await std::move(call);
    } catch (const ApiException& error) {
        // A refusal with a known outcome, say status 400, means that the password was not changed,
        // so the old pair stays stored.
        if (!authOutcomeUnknown(error))
            throw;
        unknownOutcome = std::current_exception();
    }
    if (unknownOutcome) {
        // The service may have changed the password and ended the old pair.
        QCoro::Task<void> forgetting = authForgetAfterUnknownOutcome(store);
        co_await std::move(forgetting);
        // Rethrown only after the clearing, with its original type, so the caller learns why the
        // change is in doubt.
        std::rethrow_exception(unknownOutcome);
    }
    const std::optional<TokenPair> pair = TokenPair::fromApi(answer);
    // The service reported success but gave no usable pair. The old one may have ended and there
    // is no new one, so this is handled like an unknown outcome.
    if (!pair) {
        QCoro::Task<void> forgetting = authForgetAfterUnknownOutcome(store);
        co_await std::move(forgetting);
        throw ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi đổi mật khẩu không hợp lệ."));
    }
    // Still inside the exclusive section: leaving it earlier would let the next request go out
    // with the old token.
    QCoro::Task<void> saving = store->save(*pair);
    co_await std::move(saving);
    ChangePasswordResult result;
    // A missing or non-numeric count gives 0 and does not fail a change that has already taken
    // place.
    result.otherDevicesSignedOut = authWholeNumber(answer.value(QLatin1String("otherDevicesSignedOut")));
    co_return result;
}

QCoro::Task<QStringList> authSuggestedQuestions(std::shared_ptr<ApiClient> client) {
    // Stays empty when the service is out of reach or fails on its side. That case and an empty
    // list both end at the built-in questions, while a refusal such as a 404 is thrown.
    std::optional<QJsonObject> answer;
    try {
        QCoro::Task<QJsonObject> call = client->get(authSuggestedQuestionsPath, withoutToken());
        answer = co_await std::move(call);
    } catch (const ApiException& error) {
        if (!authOutcomeUnknown(error))
            throw;
    }
    if (answer) {
        const QStringList questions = readStringList(answer->value(QLatin1String("questions")));
        if (!questions.isEmpty())
            co_return questions;
    }
    co_return builtInSuggestedQuestions();
}

// Reads leniently: a missing list or one that is not an array gives no devices, and a row without
// an id is left out, because removeDevice() could not name it. The order of the service is kept.
QList<AuthDevice> authDevicesOf(const QJsonObject& answer) {
    QList<AuthDevice> devices;
    const QJsonValue rows = answer.value(QLatin1String("devices"));
    if (!rows.isArray())
        return devices;
    for (const QJsonValue row : rows.toArray()) {
        AuthDevice device = AuthDevice::fromJson(row);
        if (!device.id.isEmpty())
            devices.append(std::move(device));
    }
    return devices;
}

QCoro::Task<void> authRemoveDevice(std::shared_ptr<ApiClient> client, QString id, bool thisDevice,
                                   std::chrono::milliseconds limit) {
    // Checked before the id enters the path. The error has the code and status of a missing
    // device, so callers can treat both alike.
    if (!authIsDeviceRowId(id))
        throw ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy thiết bị"), 404);
    const QString path = authDevicesPath + QLatin1Char('/') + id;
    // For another device the answer matters: errors go to the caller, and the tokens of this
    // device are not touched.
    if (!thisDevice) {
        QCoro::Task<QJsonObject> call = client->del(path);
        co_await std::move(call);
        co_return;
    }
    // For this device the order is that of authLogout(): first the request, which needs the token,
    // then the clearing, whatever the answer was.
    QCoro::Task<void> telling = authAwaitAtMost(client->del(path), limit);
    co_await std::move(telling);
    QCoro::Task<void> clearing = authClearTokens(client->tokenStore(), SignOutReason::manual);
    co_await std::move(clearing);
}

}  // namespace

// The limit bounds logout() and the removal of this device; it is not applied to the other calls.
AuthRepository::AuthRepository(std::shared_ptr<ApiClient> client, DeviceIdentity device,
                               std::chrono::milliseconds bestEffortLimit)
    : m_client(std::move(client)), m_device(std::move(device)), m_bestEffortLimit(bestEffortLimit) {}

QCoro::Task<AuthSession> AuthRepository::login(QString login, QString password, bool replaceDevice) {
    OrderedJsonObject body;
    // The member is called "email" even when a user name is given. The login is trimmed but the
    // password is not, since spaces can be part of it.
    body.insert(QLatin1String("email"), login.trimmed())
        .insert(QLatin1String("password"), password)
        .insertObject(QLatin1String("device"), authDeviceForm(m_device));
    // Left out rather than sent as false when no device is to be replaced.
    if (replaceDevice)
        body.insert(QLatin1String("replaceDevice"), true);
    return authLogin(m_client, body);
}

QCoro::Task<AuthSession> AuthRepository::registerAccount(RegisterArgs args) {
    OrderedJsonObject body;
    // Name, e-mail and question are trimmed; the password and the answer go out exactly as typed,
    // as they do in forgotReset(), so that the two entries can match.
    body.insert(QLatin1String("name"), args.name.trimmed())
        .insert(QLatin1String("email"), args.email.trimmed())
        .insert(QLatin1String("password"), args.password)
        .insert(QLatin1String("question"), args.question.trimmed())
        .insert(QLatin1String("answer"), args.answer)
        .insertObject(QLatin1String("device"), authDeviceForm(m_device));
    return authRegister(m_client, body);
}

QCoro::Task<void> AuthRepository::logout() {
    return authLogout(m_client, m_bestEffortLimit);
}

QCoro::Task<ForgotQuestion> AuthRepository::forgotQuestion(QString email) {
    OrderedJsonObject body;
    body.insert(QLatin1String("email"), email.trimmed());
    return readAnswer(authPostWithoutToken(*m_client, authForgotQuestionPath, body), &ForgotQuestion::fromJson);
}

QCoro::Task<void> AuthRepository::forgotReset(ForgotResetArgs args) {
    OrderedJsonObject body;
    // Only the device id is sent, not the whole device form of a sign-in, because a reset opens no
    // session.
    body.insert(QLatin1String("email"), args.email.trimmed())
        .insert(QLatin1String("answer"), args.answer)
        .insert(QLatin1String("newPassword"), args.newPassword)
        .insert(QLatin1String("deviceId"), m_device.deviceId());
    return authForgotReset(m_client, body);
}

QCoro::Task<ChangePasswordResult> AuthRepository::changePassword(ChangePasswordArgs args) {
    // Sorted by name, which is also the order the service documents.
    const QJsonObject body{{QStringLiteral("currentPassword"), args.currentPassword},
                           {QStringLiteral("newPassword"), args.newPassword}};
    const std::shared_ptr<TokenStore> store = m_client->tokenStore();
    // The lambda copies what it needs, and authChangeInSection() takes its own copies as coroutine
    // parameters. It must not refer to the captures, which may be gone by the time it resumes.
    return m_client->exclusive<ChangePasswordResult>(
        [store, body](ExclusivePoster poster) { return authChangeInSection(poster, store, body); });
}

QCoro::Task<MeResult> AuthRepository::me() {
    return readAnswer(m_client->get(authMePath), &MeResult::fromJson);
}

QCoro::Task<SecurityQuestionInfo> AuthRepository::securityQuestion() {
    return readAnswer(m_client->get(authSecurityQuestionPath), &SecurityQuestionInfo::fromJson);
}

QCoro::Task<void> AuthRepository::setSecurityQuestion(SetSecurityQuestionArgs args) {
    OrderedJsonObject body;
    // The question is trimmed and the answer is not, the same treatment as in registerAccount().
    body.insert(QLatin1String("currentPassword"), args.currentPassword)
        .insert(QLatin1String("question"), args.question.trimmed())
        .insert(QLatin1String("answer"), args.answer);
    return ignoreAnswer(m_client->putBody(authSecurityQuestionPath, orderedBody(body)));
}

QCoro::Task<QStringList> AuthRepository::suggestedQuestions() {
    return authSuggestedQuestions(m_client);
}

QCoro::Task<QList<AuthDevice>> AuthRepository::devices() {
    return readAnswer(m_client->get(authDevicesPath), &authDevicesOf);
}

QCoro::Task<void> AuthRepository::removeDevice(QString id, bool thisDevice) {
    return authRemoveDevice(m_client, std::move(id), thisDevice, m_bestEffortLimit);
}

}  // namespace kx
