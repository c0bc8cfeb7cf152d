/*
 * Drives the security-question form between a provider that loads the question and the session
 * controller that saves it. open() subscribes once; each value it delivers is stored in Held,
 * announced, and used to derive the picker's selection if none is settled yet. submit() validates,
 * sets the busy flag and starts a detached coroutine, which ends in a success text and a reload or
 * in errors. Errors and success pass through setters that signal only on a change, and the busy
 * flag blocks new choices and submits until the save ends.
 */
#include "features/account/security/security_question_form_state.h"

#include "core/network/api_exception.h"
#include "features/account/security/security_question_info.h"
#include "features/account/security/security_question_rules.h"
#include "services/account_forms/question_picker.h"
#include "services/session/session_controller.h"
#include "platform/async/spawn.h"
#include "ui/screen_context.h"
#include "ui/qml_values.h"

namespace kx {

// Kept out of the header, which only needs the name; this is why the destructor is defaulted here,
// where the type is complete.
struct SecurityQuestionFormState::Held {
    ProviderContainer* container = nullptr;
    ProviderSubscription sub;
    // None until the subscription delivers its first value, which phase() reports as "loading".
    std::optional<AsyncValue<SecurityQuestionInfo>> info;

    bool showsData() const { return info && info->showsData(); }
};

SecurityQuestionFormState::SecurityQuestionFormState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

SecurityQuestionFormState::~SecurityQuestionFormState() = default;

void SecurityQuestionFormState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void SecurityQuestionFormState::open(ProviderContainer& container) {
    // Only the first container counts; a later open() neither subscribes again nor switches.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->sub = container.listen(
        securityQuestionInfoProvider,
        [this](const AsyncValue<SecurityQuestionInfo>& value) {
            // Stored before the signal, since the getters behind infoChanged read it, and before
            // deriveSelection(), which needs the new question and presets.
            m_held->info = value;
            emit infoChanged();
            deriveSelection();
        },
        true);
}

// Does nothing before open(). The new result arrives through the subscription made there.
void SecurityQuestionFormState::retry() {
    if (m_held->container)
        m_held->container->invalidate(securityQuestionInfoProvider);
}

// Once, from the question in use. After a save the selection waits for the reloaded
// question, so the picker ends on the question just saved.
void SecurityQuestionFormState::deriveSelection() {
    // The loading check matters after a save: the earlier question may still be held while the
    // reload runs, and deriving from it would put the picker back on the old entry.
    if (m_selected || !m_held->showsData() || m_held->info->isLoading())
        return;
    const QuestionChoice choice = initialQuestionChoice(m_held->info->value().question, presets());
    m_selected = choice.selected;
    // Kept in step with m_selected so that selected() still has this value once runSave resets the
    // selection.
    m_shownSelection = choice.selected;
    emit selectionChanged();
    if (!choice.ownQuestion.isEmpty())
        emit ownQuestionFilled(choice.ownQuestion);
}

// The error is tested first, so it wins over data; whatever is neither counts as loading.
QString SecurityQuestionFormState::phase() const {
    if (m_held->info && m_held->info->showsError())
        return QStringLiteral("error");
    if (m_held->showsData())
        return QStringLiteral("data");
    return QStringLiteral("loading");
}

namespace {

// The failure when it is a service error; none otherwise.
std::optional<ApiException> serviceFailure(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

bool SecurityQuestionFormState::errorOffline() const {
    if (phase() != u"error")
        return false;
    const std::optional<ApiException> failure = serviceFailure(m_held->info->errorPtr());
    // A failure that is no ApiException counts as not offline, so the title then says that the
    // question could not be loaded.
    return failure && failure->isNetwork();
}

QString SecurityQuestionFormState::errorTitle() const {
    if (phase() != u"error")
        return {};
    return errorOffline() ? QStringLiteral("Không có kết nối mạng") : QStringLiteral("Không tải được câu hỏi bí mật");
}

QString SecurityQuestionFormState::errorDetail() const {
    if (phase() != u"error" || errorOffline())
        return {};
    // The service's message, or empty for other exceptions; the offline case has returned above
    // because its title says enough.
    const std::optional<ApiException> failure = serviceFailure(m_held->info->errorPtr());
    return failure ? failure->message() : QString();
}

QString SecurityQuestionFormState::currentQuestion() const {
    if (!m_held->showsData())
        return {};
    return m_held->info->value().question.value_or(QString()).trimmed();
}

QStringList SecurityQuestionFormState::presets() const {
    return securityQuestionPresets(m_held->showsData() ? m_held->info->value().suggestions : QStringList());
}

int SecurityQuestionFormState::selected() const {
    // During the reload after a save m_selected is empty, and the last shown entry stands in so
    // the picker does not jump.
    return m_selected.value_or(m_shownSelection);
}

bool SecurityQuestionFormState::ownQuestion() const {
    const int value = selected();
    // An index past the list also counts as one's own question: with 3 presets, a selection of 4
    // shows the own-question field instead of pointing at nothing.
    return value == ownQuestionValue || value >= presets().size();
}

QString SecurityQuestionFormState::questionError() const {
    return ownQuestion() ? m_errors.field(QStringLiteral("question")).value_or(QString()) : QString();
}

// Complements questionError(): the same stored error comes out of exactly one of the two,
// depending on ownQuestion().
QString SecurityQuestionFormState::questionNotice() const {
    return ownQuestion() ? QString() : m_errors.field(QStringLiteral("question")).value_or(QString());
}

void SecurityQuestionFormState::setBusy(bool busy) {
    if (assignChanged(m_busy, busy))
        emit busyChanged();
}

void SecurityQuestionFormState::setErrors(FormErrors errors) {
    if (assignChanged(m_errors, errors))
        emit errorsChanged();
}

void SecurityQuestionFormState::setSuccess(std::optional<QString> text) {
    if (assignChanged(m_success, text))
        emit successChanged();
}

void SecurityQuestionFormState::choose(int value) {
    if (m_busy)
        return;
    // An empty m_selected differs from every value, so a choice made before the selection is
    // derived settles it, and deriveSelection() then leaves it alone.
    if (m_selected != value) {
        m_selected = value;
        m_shownSelection = value;
        emit selectionChanged();
        // Which of the two places shows the question error follows the selection.
        emit errorsChanged();
    }
    // Runs even when the same entry is picked again, so any choice drops the question error and
    // the success text. Other field errors and the form message stay.
    FormErrors next = m_errors;
    next.fields.remove(QStringLiteral("question"));
    setErrors(std::move(next));
    setSuccess(std::nullopt);
}

void SecurityQuestionFormState::fieldEdited(const QString& key) {
    // Most keystrokes end here, without copying the errors or emitting signals.
    if (!m_errors.fields.contains(key) && !m_success)
        return;
    FormErrors next = m_errors;
    next.fields.remove(key);
    setErrors(std::move(next));
    setSuccess(std::nullopt);
}

void SecurityQuestionFormState::submit(const QString& ownQuestionText, const QString& answer,
                                       const QString& currentPassword) {
    if (m_busy)
        return;
    const QStringList choices = presets();
    // A preset is sent as its text, not its index: with entry 1 selected, the second preset goes
    // out. The typed text is ignored unless ownQuestion() holds.
    const QString question = ownQuestion() ? ownQuestionText : choices.value(qMax(0, selected()));
    // Checked locally first; on a failure no request is made and the form never becomes busy.
    FormErrors checked = validateSecurityQuestion(answer, currentPassword, question);
    if (!checked.isEmpty()) {
        setErrors(std::move(checked));
        setSuccess(std::nullopt);
        return;
    }
    setBusy(true);
    setErrors({});
    setSuccess(std::nullopt);
    // Falls back to the view's container when open() has not bound one; runSave turns a null one
    // into an ordinary failure.
    ProviderContainer* container = m_held->container ? m_held->container : screen().container();
    spawnDetached(runSave(this, container, answer, currentPassword, question));
}

// Static, with a QPointer and its arguments by value, because the form can be destroyed while the
// save is waiting. The save itself still runs to its end; only the reporting is skipped.
QCoro::Task<> SecurityQuestionFormState::runSave(QPointer<SecurityQuestionFormState> self,
                                                 ProviderContainer* container, QString answer,
                                                 QString currentPassword, QString question) {
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that this case also ends in an error text and a cleared busy
        // flag.
        if (!container)
            throw std::runtime_error("no provider container");
        QCoro::Task<> saving = container->notifier(sessionControllerProvider)
                                   .setSecurityQuestion(SetSecurityQuestionArgs{currentPassword, question, answer});
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing of the form may be touched before this check, as it may have gone during the wait.
    if (!self)
        co_return;
    if (!failure) {
        // Before the success text: fieldEdited() removes that text, so an edit reported by the
        // clearing must come first.
        emit self->fieldsCleared();
        self->setSuccess(QStringLiteral("Đã lưu câu hỏi bí mật."));
        // Lets deriveSelection() run again once the reload is done. It must precede retry(), or
        // the new question would find a settled selection and be ignored.
        self->m_selected.reset();
        self->retry();
    } else {
        self->setErrors(securityQuestionErrors(failure));
    }
    // Reached on success and failure alike; otherwise choose() and submit() would stay blocked.
    self->setBusy(false);
}

}  // namespace kx
