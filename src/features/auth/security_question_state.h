// The state of the security-question screen: the chosen question, the field errors and
// busy flag (AuthFormState), whether the current password must be typed, the save, and
// on TV a re-check. The password proved just before (the new one after a forced change,
// else the one typed at sign-in) is sent without asking again; the remembered password
// is cleared right after the screen closes. The screen never navigates: the sign-in
// redirect leaves the route once the account has a question or the session ends.
#pragma once

#include "features/auth/auth_form_state.h"
#include "features/auth/auth_step_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class SecurityQuestionState : public AuthStepState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kx::AuthFormState* form READ form CONSTANT)
    // The preset's index; -1: the user's own question.
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool askPassword READ askPassword NOTIFY askPasswordChanged)
    Q_PROPERTY(QString tvNotice READ tvNotice NOTIFY tvNoticeChanged)

public:
    explicit SecurityQuestionState(QObject* parent = nullptr);
    ~SecurityQuestionState() override;

    AuthFormState* form() { return &m_form; }
    int selected() const { return m_selected; }
    bool askPassword() const { return m_askPassword; }
    QString tvNotice() const { return m_tvNotice; }

    // A choice in the picker: the index changes and the question's error goes.
    Q_INVOKABLE void choose(int selected);
    // Nothing while busy. `password` is the current-password field's text.
    Q_INVOKABLE void save(const QStringList& presets, const QString& ownQuestion, const QString& answer,
                          const QString& password);
    Q_INVOKABLE void logout();
    Q_INVOKABLE void recheck();

signals:
    void selectedChanged();
    void askPasswordChanged();
    void tvNoticeChanged();

protected:
    void start() override;

private:
    static QCoro::Task<> runSave(QPointer<SecurityQuestionState> self, ProviderContainer* container, QString password,
                                 QString question, QString answer);
    static QCoro::Task<> runLogout(ProviderContainer* container);
    static QCoro::Task<> runRecheck(QPointer<SecurityQuestionState> self, ProviderContainer* container);
    std::optional<QString> recentPassword() const;
    void setAskPassword(bool ask);
    void setTvNotice(const QString& text);

    AuthFormState m_form;
    int m_selected = 0;
    bool m_askPassword = false;
    std::optional<QString> m_takenPassword;
    QString m_tvNotice;
};

}  // namespace kx
