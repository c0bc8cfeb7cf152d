/*
 * Saves a security question for the session's account. start() looks for a password already proved
 * and decides whether to ask for one; save() checks the input and hands it to runSave(), which
 * sends it through the session controller and turns a refusal into field or general errors.
 * save(), logout() and recheck() return early while m_form is busy and otherwise run through
 * runBusy. Their coroutines are static and take a QPointer where they touch the screen, because it
 * can go away while they wait.
 */
#include "features/auth/security_question_state.h"

#include "core/network/api_exception.h"
#include "features/auth/after_screen_closed.h"
#include "services/session/auth_error_text.h"
#include "services/account_forms/auth_validators.h"
#include "services/account_forms/question_picker.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_holders.h"
#include "platform/async/spawn.h"

namespace kx {

namespace {

constexpr qsizetype securityQuestionPasswordMax = 200;

}  // namespace

SecurityQuestionState::SecurityQuestionState(QObject* parent) : AuthStepState(parent) {}

SecurityQuestionState::~SecurityQuestionState() {
    // The remembered password must not outlive the screen.
    runAfterScreenClosed(screen().container(),
                         [](ProviderContainer& container) { container.notifier(recentPasswordProvider).clear(); });
}

void SecurityQuestionState::start() {
    ProviderContainer* container = screen().container();
    // Without a container no password can be looked up, so the field is shown; save() then still
    // validates but sends nothing.
    if (!container) {
        setAskPassword(true);
        return;
    }
    try {
        m_takenPassword = container->notifier(sessionControllerProvider).takePasswordForQuestion();
    } catch (...) {
        // A failed take counts as no password, which leaves recentPassword() as the second source
        // before the user is asked.
        m_takenPassword.reset();
    }
    setAskPassword(!m_takenPassword && !recentPassword());
}

// Reads the provider on every call instead of keeping a copy, so save() notices when the password
// was cleared after start().
std::optional<QString> SecurityQuestionState::recentPassword() const {
    ProviderContainer* container = screen().container();
    if (!container)
        return std::nullopt;
    try {
        return container->read(recentPasswordProvider);
    } catch (...) {
        return std::nullopt;
    }
}

void SecurityQuestionState::setAskPassword(bool ask) {
    if (m_askPassword == ask)
        return;
    m_askPassword = ask;
    emit askPasswordChanged();
}

void SecurityQuestionState::setTvNotice(const QString& text) {
    if (m_tvNotice == text)
        return;
    m_tvNotice = text;
    emit tvNoticeChanged();
}

void SecurityQuestionState::choose(int selected) {
    if (m_selected != selected) {
        m_selected = selected;
        emit selectedChanged();
    }
    // Outside the `if`, so picking the already selected preset again also clears the question's
    // error.
    m_form.fieldEdited(QStringLiteral("question"));
}

void SecurityQuestionState::save(const QStringList& presets, const QString& ownQuestion, const QString& answer,
                                 const QString& password) {
    if (m_form.busy())
        return;
    const std::optional<QString> remembered = m_takenPassword ? m_takenPassword : recentPassword();
    // `!remembered` matters even when the field is hidden: the recent password can vanish after
    // start(), and `*remembered` on the next line must not be read from an empty optional.
    const bool typed = m_askPassword || !remembered;
    const QString sent = typed ? password : *remembered;
    const QString question = chosenQuestion(m_selected, presets, ownQuestion);

    AuthFormState::FieldErrors checks{
        {QStringLiteral("question"), AuthValidators::question(question)},
        {QStringLiteral("answer"), AuthValidators::answer(answer)},
    };
    // The password is checked only when the user is asked for it; a remembered one goes out as it
    // is. An empty field gets the first message, a length of 200 passes and 201 gets the second.
    if (m_askPassword) {
        std::optional<QString> passwordError;
        if (password.isEmpty())
            passwordError = QStringLiteral("Vui lòng nhập mật khẩu hiện tại.");
        else if (password.size() > securityQuestionPasswordMax)
            passwordError = QStringLiteral("Mật khẩu tối đa 200 ký tự.");
        checks.insert({QStringLiteral("password"), passwordError});
    }
    // Validation stands first in the condition, so the field errors are applied even when there is
    // no container to send with.
    if (!m_form.applyValidation(std::move(checks)) || !screen().container())
        return;

    QPointer<SecurityQuestionState> self(this);
    ProviderContainer* container = screen().container();
    // The lambda is no coroutine itself: it passes its captures to runSave() by value, so the
    // coroutine frame owns its own copies for the whole wait.
    spawnDetached(AuthFormState::runBusy(&m_form, [self, container, sent, question, answer]() {
        return runSave(self, container, sent, question, answer);
    }));
}

QCoro::Task<> SecurityQuestionState::runSave(QPointer<SecurityQuestionState> self, ProviderContainer* container,
                                             QString password, QString question, QString answer) {
    std::exception_ptr failure;
    try {
        QCoro::Task<> saving = container->notifier(sessionControllerProvider)
                                   .setSecurityQuestion(SetSecurityQuestionArgs{password, question, answer});
        co_await std::move(saving);
        // Goes through the container and not `self`, so the remembered password is cleared after a
        // successful save even if the screen has closed meanwhile.
        container->notifier(recentPasswordProvider).clear();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have been destroyed during the await; the QPointer is then null and there is
    // no form left to report to.
    if (!self)
        co_return;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // Both remembered sources are dropped and the field appears, so the next save() has
        // `typed` true and sends what the user enters instead of repeating the refused password.
        if (error.code() == u"WRONG_PASSWORD") {
            container->notifier(recentPasswordProvider).clear();
            self->m_takenPassword.reset();
            self->setAskPassword(true);
            // Starts from a copy of the current errors and changes one entry, so what the other
            // fields hold is kept.
            AuthFormState::FieldErrors errors = self->m_form.fieldErrors();
            errors[QStringLiteral("password")] = error.message();
            self->m_form.applyValidation(std::move(errors));
        } else if (error.code() == u"ANSWER_TOO_SHORT") {
            AuthFormState::FieldErrors errors = self->m_form.fieldErrors();
            errors[QStringLiteral("answer")] = error.message();
            self->m_form.applyValidation(std::move(errors));
        } else {
            self->m_form.setGeneralError(authErrorText(failure));
        }
    } catch (...) {
        self->m_form.setGeneralError(authErrorText(failure));
    }
}

void SecurityQuestionState::logout() {
    if (m_form.busy() || !screen().container())
        return;
    ProviderContainer* container = screen().container();
    spawnDetached(AuthFormState::runBusy(&m_form, [container]() { return runLogout(container); }));
}

// Takes no QPointer because nothing of the screen is used after the wait. A failed logout is not
// caught here and leaves through the task.
QCoro::Task<> SecurityQuestionState::runLogout(ProviderContainer* container) {
    QCoro::Task<> signingOut = container->notifier(sessionControllerProvider).logout();
    co_await std::move(signingOut);
}

void SecurityQuestionState::recheck() {
    if (m_form.busy() || !screen().container())
        return;
    // setTvNotice() ignores an equal text, so clearing first makes a second unsuccessful check
    // signal twice: once for the empty text, once for the returning notice.
    setTvNotice(QString());
    QPointer<SecurityQuestionState> self(this);
    ProviderContainer* container = screen().container();
    spawnDetached(AuthFormState::runBusy(&m_form, [self, container]() { return runRecheck(self, container); }));
}

QCoro::Task<> SecurityQuestionState::runRecheck(QPointer<SecurityQuestionState> self, ProviderContainer* container) {
    try {
        QCoro::Task<> checking = container->notifier(sessionControllerProvider).revalidate();
        co_await std::move(checking);
    } catch (...) {
        // A failed re-check ends like an unsuccessful one.
    }
    // Set after success and failure alike, since the outcome of revalidate() is not looked at
    // here.
    if (self)
        self->setTvNotice(
            QStringLiteral("Tài khoản vẫn chưa có câu hỏi bí mật. Đặt trên điện thoại hoặc máy tính rồi thử lại."));
}

}  // namespace kx
