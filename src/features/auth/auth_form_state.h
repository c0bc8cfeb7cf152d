// The error and busy state every sign-in form keeps. Field errors are replaced all at once
// by a validation (which also clears the general error); typing in a field clears that
// field's error and the general error. One operation runs at a time: while it does, the
// form is busy and further submits do nothing; the flag clears when the operation ends,
// in success and failure, if the form still exists.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <optional>

namespace kx {

class AuthFormState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthFormState)
    QML_UNCREATABLE("owned by a form's state")
    // The fields that have an error, by key.
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrorMap NOTIFY errorsChanged)
    // Empty when there is none.
    Q_PROPERTY(QString generalError READ generalErrorText NOTIFY errorsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Field key → its error, or none.
    using FieldErrors = std::map<QString, std::optional<QString>>;

    explicit AuthFormState(QObject* parent = nullptr);

    const FieldErrors& fieldErrors() const { return m_fieldErrors; }
    std::optional<QString> fieldError(const QString& key) const;
    const std::optional<QString>& generalError() const { return m_generalError; }
    bool busy() const { return m_busy; }

    QVariantMap fieldErrorMap() const;
    QString generalErrorText() const { return m_generalError.value_or(QString()); }
    // The field's error text; empty when it has none.
    Q_INVOKABLE QString errorOf(const QString& key) const { return fieldError(key).value_or(QString()); }

    // Puts the fresh results of a validation in place of all field errors and clears the
    // general error, as one change. True when no field has an error.
    bool applyValidation(FieldErrors results);
    // The user typed in the field: its error and the general error go, when either is set.
    Q_INVOKABLE void fieldEdited(const QString& key);
    void setGeneralError(std::optional<QString> text);

    // Runs `operation` as the form's one operation: nothing (false) while another runs.
    // The busy flag goes on before the operation starts and off once it ends, also when it
    // throws (the failure goes on to the caller), unless the form is gone by then.
    static QCoro::Task<bool> runBusy(QPointer<AuthFormState> form, std::function<QCoro::Task<>()> operation);

signals:
    void errorsChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    FieldErrors m_fieldErrors;
    std::optional<QString> m_generalError;
    bool m_busy = false;
};

}  // namespace kx
