// The state of the change-password form: its errors, the success text and the busy flag,
// and the change itself (checked first, sent once no token refresh is in flight). The
// field texts live in the view; it clears them when told.
#pragma once

#include "features/account/security/form_errors.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class ProviderContainer;

class ChangePasswordFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // With it, the form has the field that repeats the new password.
    Q_PROPERTY(bool withConfirm READ withConfirm WRITE setWithConfirm NOTIFY withConfirmChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString currentError READ currentError NOTIFY errorsChanged)
    Q_PROPERTY(QString nextError READ nextError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY errorsChanged)
    Q_PROPERTY(QString message READ message NOTIFY errorsChanged)
    Q_PROPERTY(bool signInAgain READ signInAgain NOTIFY errorsChanged)
    Q_PROPERTY(QString success READ success NOTIFY successChanged)

public:
    explicit ChangePasswordFormState(QObject* parent = nullptr);

    bool withConfirm() const { return m_withConfirm; }
    void setWithConfirm(bool withConfirm);
    bool busy() const { return m_busy; }
    const FormErrors& errors() const { return m_errors; }
    QString currentError() const { return m_errors.field(QStringLiteral("current")).value_or(QString()); }
    QString nextError() const { return m_errors.field(QStringLiteral("next")).value_or(QString()); }
    QString confirmError() const { return m_errors.field(QStringLiteral("confirm")).value_or(QString()); }
    QString message() const { return m_errors.message.value_or(QString()); }
    bool signInAgain() const { return m_errors.signInAgain; }
    QString success() const { return m_success.value_or(QString()); }

    // The app's container unless set (tests).
    void setContainer(ProviderContainer* container) { m_container = container; }

    // Nothing while busy.
    Q_INVOKABLE void submit(const QString& current, const QString& next, const QString& repeated);
    // The user typed in a field ("current", "next", "confirm"): its error and the success
    // text go; the form-level message stays.
    Q_INVOKABLE void fieldEdited(const QString& key);
    // The "Đăng nhập lại" of a notice: signs out; the sign-in redirect takes over.
    Q_INVOKABLE void signOut();

signals:
    void withConfirmChanged();
    void busyChanged();
    void errorsChanged();
    void successChanged();
    // The change went through: the view empties its three fields.
    void fieldsCleared();
    // The checks passed and the change goes out: the view keeps the focus on the submit
    // button, which holds it while the form is busy, not on a field about to be disabled.
    void sending();
    // A check or the service found a field at fault ("current", "next" or "confirm", the
    // first in the form's order): the view moves the focus to it, where its error is read.
    void faultAt(const QString& key);

private:
    static QCoro::Task<> runChange(QPointer<ChangePasswordFormState> self, ProviderContainer* container,
                                   QString current, QString next);
    ProviderContainer* container() const;
    void setBusy(bool busy);
    void setErrors(FormErrors errors);
    // The errors, then the focus to the first field at fault, if any.
    void failWith(FormErrors errors);
    void setSuccess(std::optional<QString> text);

    bool m_withConfirm = false;
    bool m_busy = false;
    FormErrors m_errors;
    std::optional<QString> m_success;
    ProviderContainer* m_container = nullptr;
};

}  // namespace kx
