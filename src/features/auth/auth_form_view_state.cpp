/*
 * Drives one form through two modes: edits fill the text members, and submit validates the fields
 * of the current mode, runs sign-in or registration as the form's single operation, and then
 * either shows the error or navigates on. The network step works on copies and reports through a
 * shared Outcome, so it does not depend on this object staying alive. Error and busy state live in
 * the child AuthFormState; the session's message and the suggested questions arrive through
 * provider subscriptions.
 */
#include "features/auth/auth_form_view_state.h"

#include "services/session/auth_error_text.h"
#include "features/auth/auth_form_state.h"
#include "services/session/auth_models.h"
#include "features/auth/auth_navigation.h"
#include "services/session/auth_providers.h"
#include "features/auth/auth_redirect.h"
#include "services/account_forms/auth_validators.h"
#include "features/auth/preset_questions.h"
#include "services/account_forms/question_picker.h"
#include "features/auth/register_error.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QQuickItem>

namespace kx {

namespace {

// The sign-in password has no rule but a length the service accepts.
constexpr qsizetype authFormMaxLoginPassword = 200;

// The limit is inclusive: 200 passes and 201 fails. The size is counted in UTF-16 units, so a
// character outside the basic plane counts as two.
AuthValidators::Message authFormLoginPasswordError(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("Vui lòng nhập mật khẩu.");
    if (password.size() > authFormMaxLoginPassword)
        return QStringLiteral("Mật khẩu tối đa 200 ký tự.");
    return std::nullopt;
}

}  // namespace

// What the submit brought back for the form.
struct AuthFormViewState::Outcome {
    // Left empty by a submit that succeeded; submitNow takes an empty value as leave to navigate
    // on.
    std::optional<QString> generalError;
    std::optional<QString> fieldKey;  // the field the general error belongs under instead
};

AuthFormViewState::AuthFormViewState(QObject* parent)
    : ScreenViewState(parent), m_form(new AuthFormState(this)), m_questions(builtInSuggestedQuestions()) {
    if (ProviderContainer* container = ProviderContainer::global()) {
        m_sessionSubscription = container->listen(
            sessionControllerProvider,
            [this](const AsyncValue<SessionState>& session) {
                // Starts empty, so a session that is loading, failed or signed in clears an
                // earlier notice instead of leaving it on screen.
                QString message;
                if (session.hasValue()) {
                    if (const auto* out = std::get_if<SignedOut>(&session.value()))
                        message = out->message.value_or(QString());
                }
                setSessionMessage(message);
            },
            true);
    }
}

AuthFormViewState::~AuthFormViewState() = default;

void AuthFormViewState::setMode(int mode) {
    // Anything but Register becomes Login, so a stray number from QML, say 7, selects the sign-in
    // mode.
    const int next = mode == Register ? Register : Login;
    if (next == m_mode)
        return;
    m_mode = next;
    // An empty result map drops the field errors and the general error with a single signal.
    m_form->applyValidation({});
    if (m_mode == Register)
        followQuestions();
    emit modeChanged();
    // The notice is empty in register mode, so its visible value can change with the mode while
    // m_sessionMessage stays the same.
    emit signedOutNoticeChanged();
}

// The presets are asked for only once the form is used to register.
void AuthFormViewState::followQuestions() {
    ProviderContainer* container = ProviderContainer::global();
    // The flag keeps repeated mode switches from subscribing again. It is set only after the
    // container check, so a call without a container leaves a later switch free to try again.
    if (m_followingQuestions || !container)
        return;
    m_followingQuestions = true;
    m_questionsSubscription = container->listen(
        suggestedQuestionsProvider,
        [this](const AsyncValue<QStringList>& suggested) {
            const QStringList questions = presetQuestions(suggested);
            if (questions == m_questions)
                return;
            m_questions = questions;
            emit questionsChanged();
            // The selected index is unchanged, but whether it means an own question depends on the
            // list's length: index 4 is out of range with four questions and a preset with five.
            emit selectedQuestionChanged();
        },
        true);
}

QString AuthFormViewState::phoneHeading() const {
    return isLogin() ? QStringLiteral("Chào mừng trở lại") : QStringLiteral("Tạo tài khoản mới");
}

QString AuthFormViewState::desktopHeading() const {
    return isLogin() ? QStringLiteral("Đăng nhập") : QStringLiteral("Tạo tài khoản mới");
}

QString AuthFormViewState::desktopLead() const {
    return isLogin() ? QStringLiteral("Dùng tài khoản korvanta đang có. Chưa có tài khoản? ")
                     : QStringLiteral("Đã có tài khoản korvanta? ");
}

QString AuthFormViewState::switchLinkLabel() const {
    return isLogin() ? QStringLiteral("Đăng ký") : QStringLiteral("Đăng nhập");
}

QString AuthFormViewState::submitLabel() const {
    return isLogin() ? QStringLiteral("Đăng nhập") : QStringLiteral("Tạo tài khoản");
}

QStringList AuthFormViewState::emailAutofillHints() const {
    return isLogin() ? QStringList{QStringLiteral("email"), QStringLiteral("username")}
                     : QStringList{QStringLiteral("email")};
}

QStringList AuthFormViewState::passwordAutofillHints() const {
    return {isLogin() ? QStringLiteral("password") : QStringLiteral("newPassword")};
}

bool AuthFormViewState::ownQuestionSelected() const {
    // An index outside the list counts as the user's own question. With five presets, 0 to 4 pick
    // a preset and 5 does not; with an empty list even the default 0 means an own question.
    return m_selectedQuestion == ownQuestionValue || m_selectedQuestion < 0 || m_selectedQuestion >= m_questions.size();
}

QString AuthFormViewState::signedOutNotice() const {
    return isLogin() ? m_sessionMessage : QString();
}

void AuthFormViewState::setSessionMessage(const QString& message) {
    if (message == m_sessionMessage)
        return;
    m_sessionMessage = message;
    emit signedOutNoticeChanged();
}

QString AuthFormViewState::tabKey(int mode) const {
    return mode == Register ? QStringLiteral("auth-tab-register") : QStringLiteral("auth-tab-login");
}

void AuthFormViewState::edit(const QString& key, const QString& text) {
    // Maps the key to the member that stores its text. These keys must match the ones submitNow
    // validates under, or an edit would not clear the field's error.
    QString* slot = key == u"name"       ? &m_name
                    : key == u"email"    ? &m_email
                    : key == u"password" ? &m_password
                    : key == u"question" ? &m_ownQuestion
                    : key == u"answer"   ? &m_answer
                                         : nullptr;
    if (!slot)
        return;
    if (*slot != text) {
        *slot = text;
        emit textsChanged();
    }
    // Runs even when the text is the same, so the field's error and the general error go in that
    // case too.
    m_form->fieldEdited(key);
}

void AuthFormViewState::chooseQuestion(int value) {
    if (value != m_selectedQuestion) {
        m_selectedQuestion = value;
        emit selectedQuestionChanged();
    }
    // The question's own message goes with the choice; the general error stays.
    const QString key = QStringLiteral("question");
    // Reached also when the same question is chosen again, so picking it once more still clears
    // its error.
    if (!m_form->fieldError(key))
        return;
    AuthFormState::FieldErrors errors = m_form->fieldErrors();
    errors[key].reset();
    // Saved before the call below, because applyValidation resets the general error;
    // setGeneralError then puts it back.
    const std::optional<QString> general = m_form->generalError();
    m_form->applyValidation(std::move(errors));
    m_form->setGeneralError(general);
}

void AuthFormViewState::focusFirstFault() {
    // The order of this list decides which field gets the focus. With errors on both email and
    // password, only email is signalled. In login mode the keys of the registration fields are
    // simply not in the map.
    for (const char* key : {"name", "email", "password", "question", "answer"}) {
        const QString field = QString::fromLatin1(key);
        if (m_form->fieldError(field)) {
            emit faultAt(field);
            return;
        }
    }
}

void AuthFormViewState::submit() {
    spawnDetached(submitNow());
}

void AuthFormViewState::openForgotPassword() {
    const ScreenContext context = screen();
    Router* router = context.router();
    // While a submit runs the page stays put, since its result is still to be handled here.
    if (!router || m_form->busy())
        return;
    router->push(withFrom(QStringLiteral("/quen-mat-khau"), currentFrom(context)));
}

void AuthFormViewState::leave() {
    if (Router* router = screen().router())
        leaveAuthPage(*router);
}

QCoro::Task<> AuthFormViewState::submitNow() {
    // Checked before validation as well as in runBusy: otherwise a second submit would replace the
    // errors and emit sending while the first is still running.
    if (m_form->busy())
        co_return;
    // Only the current mode's fields are entered, so a too short name left over from registering
    // can't block a sign-in.
    AuthFormState::FieldErrors results;
    if (isLogin()) {
        results[QStringLiteral("email")] = AuthValidators::login(m_email);
        results[QStringLiteral("password")] = authFormLoginPasswordError(m_password);
    } else {
        results[QStringLiteral("name")] = AuthValidators::name(m_name);
        results[QStringLiteral("email")] = AuthValidators::email(m_email);
        results[QStringLiteral("password")] = AuthValidators::newPassword(m_password);
        results[QStringLiteral("question")] =
            AuthValidators::question(chosenQuestion(m_selectedQuestion, m_questions, m_ownQuestion));
        results[QStringLiteral("answer")] = AuthValidators::answer(m_answer);
    }
    if (!m_form->applyValidation(std::move(results))) {
        focusFirstFault();
        co_return;
    }

    const ScreenContext context = screen();
    // Shared between this coroutine and the operation, so the operation can still write its result
    // if the form is destroyed meanwhile.
    auto outcome = std::make_shared<Outcome>();
    std::function<QCoro::Task<>()> operation;
    if (isLogin()) {
        // The texts are copied into the captures, so edits made after this point don't change what
        // is sent. The lambda is not a coroutine itself; it passes the values on to a static one,
        // whose frame keeps its own copies.
        operation = [context, login = m_email, password = m_password, outcome] {
            return signInWith(context, currentFrom(context), login, password, outcome);
        };
    } else {
        operation = [context, name = m_name, email = m_email, password = m_password,
                     question = chosenQuestion(m_selectedQuestion, m_questions, m_ownQuestion), answer = m_answer,
                     outcome] { return registerWith(context, name, email, password, question, answer, outcome); };
    }
    QPointer<AuthFormViewState> self(this);
    emit sending();
    QCoro::Task<bool> running = AuthFormState::runBusy(m_form, std::move(operation));
    const bool ran = co_await std::move(running);
    // The form or its screen may have gone during the wait, so self is tested before any member is
    // touched. When ran is false no operation took place, and the empty outcome must not be read
    // as success.
    if (!ran || !self || !context.mounted())
        co_return;

    if (outcome->generalError) {
        if (outcome->fieldKey) {
            // Starts from the current errors so that others are kept. For a failure placed on
            // email, that entry gets the text, the general error stays empty, and focus goes to
            // the first field with an error.
            AuthFormState::FieldErrors errors = m_form->fieldErrors();
            errors[*outcome->fieldKey] = outcome->generalError;
            m_form->applyValidation(std::move(errors));
            focusFirstFault();
        } else {
            m_form->setGeneralError(outcome->generalError);
        }
        co_return;
    }
    // Reached only when the operation ran and left no error.
    goAfterSignIn(context);
}

QCoro::Task<> AuthFormViewState::signInWith(ScreenContext screen, std::optional<QString> from, QString login,
                                            QString password, std::shared_ptr<Outcome> outcome) {
    QCoro::Task<std::optional<QString>> signingIn = submitLogin(screen, std::move(from), login, password);
    // submitLogin hands back the text to show, or nothing on success, and that goes straight into
    // the outcome; no field is named, so a sign-in error always shows as the general one.
    outcome->generalError = co_await std::move(signingIn);
}

QCoro::Task<> AuthFormViewState::registerWith(ScreenContext screen, QString name, QString email, QString password,
                                              QString question, QString answer, std::shared_ptr<Outcome> outcome) {
    ProviderContainer* container = screen.container();
    if (!container) {
        outcome->generalError = authErrorText(nullptr);
        co_return;
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<SignedIn> registering = container->notifier(sessionControllerProvider)
                                                .registerAccount(RegisterArgs{name, email, password, question, answer});
        co_await std::move(registering);
    } catch (...) {
        // Caught here, so runBusy sees a normal end and returns true; the failure reaches the form
        // through the outcome instead of as an exception.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Splits the failure into a text and, where one applies, the field it belongs under; without a
    // field, submitNow shows it as the general error.
    const RegisterErrorPlacement placement = mapRegisterError(failure);
    outcome->generalError = placement.text;
    outcome->fieldKey = placement.field;
}

}  // namespace kx
