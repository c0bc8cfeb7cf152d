/*
 * Drives a three-step password reset: look up the secret question for an email, take the answer,
 * then set the new password and sign in with it. Field errors and the busy flag live in the form
 * object, step and texts here. The two network steps validate, then run a static coroutine through
 * the form's runBusy; it writes into a shared outcome, which is read only if the run took place
 * and the screen is still there. The answer is sent together with the new password, so a wrong one
 * leads from step 3 back to step 2.
 */
#include "features/auth/forgot_password_state.h"

#include "core/network/api_exception.h"
#include "services/session/auth_error_text.h"
#include "features/auth/auth_form_state.h"
#include "features/auth/auth_navigation.h"
#include "services/session/auth_providers.h"
#include "features/auth/auth_redirect.h"
#include "services/account_forms/auth_validators.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/nav/back_keys.h"
#include "ui/screen_context.h"

#include <QQuickItem>

namespace kx {

namespace {

const QStringList& forgotStepLabels() {
    static const QStringList labels{QStringLiteral("Email"), QStringLiteral("Câu hỏi bí mật"),
                                    QStringLiteral("Mật khẩu mới")};
    return labels;
}

}  // namespace

QString forgotStepBarLabel(int step) {
    const QStringList& labels = forgotStepLabels();
    // Steps count from 1 and the list from 0: step 2 ends in "2 trên 3: Câu hỏi bí mật". A step
    // outside the list gives an empty name instead of failing.
    return QStringLiteral("Các bước, đang ở bước ") + QString::number(step) + QStringLiteral(" trên ") +
           QString::number(labels.size()) + QStringLiteral(": ") + labels.value(step - 1);
}

// What the lookup leaves behind: a question on success, else the error text. It is shared between
// the coroutine and its starter, so writing to it stays valid after the screen has closed.
struct ForgotPasswordState::LookupOutcome {
    std::optional<QString> question;
    QString error;
};

// How a reset ended, and so where its text belongs. The default is signedIn, which stands unless
// the coroutine overwrites it; `from` is filled for signInFailed alone, the one ending that
// navigates from here.
struct ForgotPasswordState::ResetOutcome {
    enum class Kind {
        signedIn,      // or another screen took over
        answerVerdict, // back to the answer with `text` under it
        passwordError, // `text` under the new password
        generalError,  // `text` above the button
        signInFailed,  // the password is set; the user signs in on the sign-in page
    };
    Kind kind = Kind::signedIn;
    QString text;
    std::optional<QString> from;
};

ForgotPasswordState::ForgotPasswordState(QObject* parent) : ScreenViewState(parent), m_form(new AuthFormState(this)) {
    // answerError() draws on the form's errors as well as on m_answerMessage, so a change in
    // either has to announce it.
    connect(m_form, &AuthFormState::errorsChanged, this, &ForgotPasswordState::answerMessageChanged);
}

ForgotPasswordState::~ForgotPasswordState() = default;

QStringList ForgotPasswordState::stepLabels() const {
    return forgotStepLabels();
}

QString ForgotPasswordState::newPasswordLead() const {
    return QStringLiteral("Hãy đặt mật khẩu mới cho ") + m_email.trimmed() + u'.';
}

QString ForgotPasswordState::answerError() const {
    // The form's own error wins over the service's verdict, which shows once the field has none.
    return m_form->fieldError(QStringLiteral("answer")).value_or(m_answerMessage);
}

void ForgotPasswordState::setStep(int step) {
    if (step == m_step)
        return;
    m_step = step;
    emit stepChanged();
}

void ForgotPasswordState::setAnswerMessage(const QString& message) {
    if (message == m_answerMessage)
        return;
    m_answerMessage = message;
    emit answerMessageChanged();
}

// Merges the entries into the errors already there, so other fields keep theirs, and an entry
// without a message clears its field. True when none of the given entries has a message.
bool ForgotPasswordState::storeEntries(const std::map<QString, std::optional<QString>>& entries) {
    AuthFormState::FieldErrors errors = m_form->fieldErrors();
    bool passed = true;
    for (const auto& [key, error] : entries) {
        errors[key] = error;
        passed = passed && !error;
    }
    m_form->applyValidation(std::move(errors));
    return passed;
}

void ForgotPasswordState::edit(const QString& key, const QString& text) {
    QString* slot = key == u"email"       ? &m_email
                    : key == u"answer"    ? &m_answer
                    : key == u"password"  ? &m_password
                    : key == u"password2" ? &m_password2
                                          : nullptr;
    // An unknown key changes nothing, neither texts nor errors.
    if (!slot)
        return;
    if (*slot != text) {
        *slot = text;
        emit textsChanged();
    }
    m_form->fieldEdited(key);
    // The service's verdict was about the old answer, so it goes with the first edit.
    if (key == u"answer")
        setAnswerMessage(QString());
}

void ForgotPasswordState::toStep2() {
    spawnDetached(toStep2Now());
}

QCoro::Task<> ForgotPasswordState::toStep2Now() {
    const bool valid = storeEntries({{QStringLiteral("email"), AuthValidators::login(m_email)}});
    // Validation comes before the busy check, so a field error shows even while another operation
    // is running.
    if (!valid || m_form->busy())
        co_return;
    const ScreenContext context = screen();
    auto outcome = std::make_shared<LookupOutcome>();
    // The lambda captures copies and not this, and the coroutine it calls takes its parameters by
    // value. The request therefore owns all it needs, even when the screen closes while it runs.
    std::function<QCoro::Task<>()> operation = [context, email = m_email.trimmed(), outcome] {
        return lookUpQuestion(context, email, outcome);
    };
    QPointer<ForgotPasswordState> self(this);
    QCoro::Task<bool> running = AuthFormState::runBusy(m_form, std::move(operation));
    const bool ran = co_await std::move(running);
    // The screen may have closed during the wait, so no member is touched before this check.
    if (!ran || !self || !context.mounted())
        co_return;
    if (!outcome->question) {
        m_form->setGeneralError(outcome->error);
        co_return;
    }
    if (*outcome->question != m_question) {
        m_question = *outcome->question;
        emit questionChanged();
    }
    setStep(2);
    // A verdict left from an earlier attempt must not greet the user on the answer step.
    setAnswerMessage(QString());
}

QCoro::Task<> ForgotPasswordState::lookUpQuestion(ScreenContext screen, QString email,
                                                  std::shared_ptr<LookupOutcome> outcome) {
    ProviderContainer* container = screen.container();
    if (!container) {
        outcome->error = authErrorText(nullptr);
        co_return;
    }
    // A failure ends as text in the outcome instead of leaving the coroutine; the starter
    // recognizes it by the missing question.
    std::exception_ptr failure;
    try {
        const std::shared_ptr<AuthRepository> repository = container->read(authRepositoryProvider);
        QCoro::Task<ForgotQuestion> lookup = repository->forgotQuestion(email);
        outcome->question = (co_await std::move(lookup)).question;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        outcome->error = authErrorText(failure);
}

void ForgotPasswordState::toStep3() {
    // Checks only that the answer is acceptable as input. Whether it is right comes out in the
    // reset, which is why step 3 can still lead back here.
    const AuthValidators::Message error = AuthValidators::answer(m_answer);
    storeEntries({{QStringLiteral("answer"), error}});
    setAnswerMessage(QString());
    if (!error)
        setStep(3);
}

void ForgotPasswordState::reset() {
    spawnDetached(resetNow());
}

QCoro::Task<> ForgotPasswordState::resetNow() {
    const AuthValidators::Message passwordError = AuthValidators::newPassword(m_password);
    // The repeat is compared only with a password that is acceptable itself.
    const AuthValidators::Message repeatError =
        passwordError ? std::nullopt : AuthValidators::confirmPassword(m_password, m_password2);
    // Both fields are stored each time, so an old error under the repeat disappears when the
    // password itself is now the problem.
    const bool valid =
        storeEntries({{QStringLiteral("password"), passwordError}, {QStringLiteral("password2"), repeatError}});
    if (!valid || m_form->busy())
        co_return;

    const ScreenContext context = screen();
    auto outcome = std::make_shared<ResetOutcome>();
    // The texts are copied as they are now, so typing during the request does not change what is
    // sent.
    std::function<QCoro::Task<>()> operation = [context, email = m_email, answer = m_answer, password = m_password,
                                                outcome] {
        return resetAndSignIn(context, email, answer, password, outcome);
    };
    QPointer<ForgotPasswordState> self(this);
    QCoro::Task<bool> running = AuthFormState::runBusy(m_form, std::move(operation));
    const bool ran = co_await std::move(running);
    if (!ran || !self || !context.mounted())
        co_return;

    switch (outcome->kind) {
    case ResetOutcome::Kind::signedIn:
        // The sign-in redirect takes the user on once the session is signed in.
        break;
    // Only the step and the message change. The answer stays for correction, and the typed
    // passwords are still there when the user returns to step 3.
    case ResetOutcome::Kind::answerVerdict:
        setStep(2);
        setAnswerMessage(outcome->text);
        break;
    case ResetOutcome::Kind::passwordError:
        storeEntries({{QStringLiteral("password"), outcome->text}});
        break;
    case ResetOutcome::Kind::generalError:
        m_form->setGeneralError(outcome->text);
        break;
    case ResetOutcome::Kind::signInFailed:
        // The page is replaced and not covered, since the password is already set and there is
        // nothing here to go back to.
        if (Router* router = context.router())
            router->replace(withFrom(QStringLiteral("/dang-nhap"), outcome->from));
        break;
    }
}

// Two requests in strict order: the sign-in needs the new password in force, so it starts only
// after the reset has succeeded. Every failed reset writes an outcome and returns before it.
QCoro::Task<> ForgotPasswordState::resetAndSignIn(ScreenContext screen, QString email, QString answer, QString password,
                                                  std::shared_ptr<ResetOutcome> outcome) {
    using Kind = ResetOutcome::Kind;
    ProviderContainer* container = screen.container();
    if (!container) {
        *outcome = {Kind::generalError, authErrorText(nullptr), std::nullopt};
        co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<> resetting = container->notifier(sessionControllerProvider)
                                      .forgotReset(ForgotResetArgs{email, answer, password});
        co_await std::move(resetting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is thrown again only to sort it by type and code. Codes about the answer lead
    // back to the answer step and an overlong password goes under its field; other codes and other
    // exceptions end as a general error.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& error) {
            if (error.code() == u"WRONG_ANSWER")
                *outcome = {Kind::answerVerdict,
                            QStringLiteral("Câu trả lời không đúng. Sai 5 lần trong 1 giờ sẽ bị tạm khóa 1 giờ."),
                            std::nullopt};
            else if (error.code() == u"ANSWER_LOCKED")
                *outcome = {Kind::answerVerdict, authErrorText(error), std::nullopt};
            else if (error.code() == u"PASSWORD_TOO_LONG")
                *outcome = {Kind::passwordError, error.message(), std::nullopt};
            else
                *outcome = {Kind::generalError, authErrorText(error), std::nullopt};
        } catch (...) {
            *outcome = {Kind::generalError, authErrorText(failure), std::nullopt};
        }
        co_return;
    }

    // The new password signs in at once.
    const std::optional<QString> from = currentFrom(screen);
    // The origin was read before this call, because a sign-in may move the router and with it the
    // location that holds it.
    QCoro::Task<std::optional<QString>> signingIn = submitLogin(screen, from, email, password);
    const std::optional<QString> refused = co_await std::move(signingIn);
    // The refusal's text is dropped, as the user continues on the sign-in page. Without a refusal
    // the outcome keeps its default, signedIn.
    if (refused)
        *outcome = {Kind::signInFailed, QString(), from};
}

// Back to the first step with the email kept, while the answer and both passwords are dropped. The
// texts signal comes once, after all three are empty, and not at all if they already were.
void ForgotPasswordState::restart() {
    setStep(1);
    if (!m_answer.isEmpty() || !m_password.isEmpty() || !m_password2.isEmpty()) {
        m_answer.clear();
        m_password.clear();
        m_password2.clear();
        emit textsChanged();
    }
    m_form->applyValidation({});
    setAnswerMessage(QString());
}

void ForgotPasswordState::back() {
    // Step 3 leads to 2 and 2 to 1, with the texts kept. On step 1, or while an operation runs,
    // back leaves the page altogether.
    if (m_step > 1 && !m_form->busy()) {
        setStep(m_step - 1);
        // The general error belonged to the step being left.
        m_form->setGeneralError(std::nullopt);
        return;
    }
    if (Router* router = screen().router())
        leaveAuthPage(*router);
}

bool ForgotPasswordState::backKey(int key, int modifiers) {
    // False leaves the key to others: on step 1 there is no earlier step, and a back key with a
    // modifier such as Shift is not meant as back. True reports the key as used.
    if (!isBackKey(key) || modifiers != Qt::NoModifier || m_step == 1)
        return false;
    back();
    return true;
}

}  // namespace kx
