// The state of the security-question form: the question information it shows (loading,
// failed, or the question in use with the presets), the picker's selection, the errors,
// the success text and the busy flag, and the save itself. The field texts live in the
// view; it fills or clears them when told.
#pragma once

#include "features/account/security/form_errors.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;

class SecurityQuestionFormState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "data" (also while reloading with earlier data).
    Q_PROPERTY(QString phase READ phase NOTIFY infoChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY infoChanged)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY infoChanged)
    Q_PROPERTY(bool errorOffline READ errorOffline NOTIFY infoChanged)
    Q_PROPERTY(QString currentQuestion READ currentQuestion NOTIFY infoChanged)  // empty: none set
    Q_PROPERTY(QStringList presets READ presets NOTIFY infoChanged)
    // The picker's value: a preset's index, or -1 for a question of one's own.
    Q_PROPERTY(int selected READ selected NOTIFY selectionChanged)
    Q_PROPERTY(bool ownQuestion READ ownQuestion NOTIFY selectionChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Under the own-question field while it shows; else `questionNotice` shows it.
    Q_PROPERTY(QString questionError READ questionError NOTIFY errorsChanged)
    Q_PROPERTY(QString questionNotice READ questionNotice NOTIFY errorsChanged)
    Q_PROPERTY(QString answerError READ answerError NOTIFY errorsChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY errorsChanged)
    Q_PROPERTY(QString message READ message NOTIFY errorsChanged)
    Q_PROPERTY(QString success READ success NOTIFY successChanged)

public:
    explicit SecurityQuestionFormState(QObject* parent = nullptr);
    ~SecurityQuestionFormState() override;

    QString phase() const;
    QString errorTitle() const;
    QString errorDetail() const;
    bool errorOffline() const;
    QString currentQuestion() const;
    QStringList presets() const;
    int selected() const;
    bool ownQuestion() const;
    bool busy() const { return m_busy; }
    const FormErrors& errors() const { return m_errors; }
    QString questionError() const;
    QString questionNotice() const;
    QString answerError() const { return m_errors.field(QStringLiteral("answer")).value_or(QString()); }
    QString currentError() const { return m_errors.field(QStringLiteral("current")).value_or(QString()); }
    QString message() const { return m_errors.message.value_or(QString()); }
    QString success() const { return m_success.value_or(QString()); }

    // Starts following the question information in the view's container (tests: `container`).
    Q_INVOKABLE void open();
    void open(ProviderContainer& container);
    // "Thử lại": loads the information again.
    Q_INVOKABLE void retry();
    // A choice in the picker; nothing while busy.
    Q_INVOKABLE void choose(int value);
    // The user typed in a field ("question", "answer", "current").
    Q_INVOKABLE void fieldEdited(const QString& key);
    // Nothing while busy.
    Q_INVOKABLE void submit(const QString& ownQuestion, const QString& answer, const QString& currentPassword);

signals:
    void infoChanged();
    void selectionChanged();
    void busyChanged();
    void errorsChanged();
    void successChanged();
    // The own-question field takes this text (the question in use is one's own).
    void ownQuestionFilled(const QString& text);
    // Saved: the view empties the answer and password fields.
    void fieldsCleared();

private:
    struct Held;
    static QCoro::Task<> runSave(QPointer<SecurityQuestionFormState> self, ProviderContainer* container,
                                 QString answer, QString currentPassword, QString question);
    void deriveSelection();
    void setBusy(bool busy);
    void setErrors(FormErrors errors);
    void setSuccess(std::optional<QString> text);

    std::unique_ptr<Held> m_held;
    std::optional<int> m_selected;  // none until derived from the question in use
    int m_shownSelection = 0;       // what the picker shows while the selection is none
    bool m_busy = false;
    FormErrors m_errors;
    std::optional<QString> m_success;
};

}  // namespace kx
