// The state of the sign-in and registration form: one form that switches between signing
// in and creating an account in place, without changing the route. It keeps the typed
// texts (they survive a mode switch and a change of layout), the chosen security
// question, the field errors and the busy flag, and runs the submit.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include "ui/screen_view_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQuickItem;

namespace kx {

class AuthFormState;
class ScreenContext;

class AuthFormViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY modeChanged)
    Q_PROPERTY(QString phoneHeading READ phoneHeading NOTIFY modeChanged)
    Q_PROPERTY(QString desktopHeading READ desktopHeading NOTIFY modeChanged)
    Q_PROPERTY(QString desktopLead READ desktopLead NOTIFY modeChanged)
    Q_PROPERTY(QString switchLinkLabel READ switchLinkLabel NOTIFY modeChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY modeChanged)
    // The password field's keyboard action submits in login mode and moves on otherwise.
    Q_PROPERTY(bool passwordSubmits READ isLogin NOTIFY modeChanged)
    // Declared for the platform's password managers (this platform reads none).
    Q_PROPERTY(QStringList emailAutofillHints READ emailAutofillHints NOTIFY modeChanged)
    Q_PROPERTY(QStringList passwordAutofillHints READ passwordAutofillHints NOTIFY modeChanged)

    Q_PROPERTY(QString name READ name NOTIFY textsChanged)
    Q_PROPERTY(QString email READ email NOTIFY textsChanged)
    Q_PROPERTY(QString password READ password NOTIFY textsChanged)
    Q_PROPERTY(QString ownQuestion READ ownQuestion NOTIFY textsChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY textsChanged)

    Q_PROPERTY(QStringList questions READ questions NOTIFY questionsChanged)
    Q_PROPERTY(int selectedQuestion READ selectedQuestion NOTIFY selectedQuestionChanged)
    Q_PROPERTY(bool ownQuestionSelected READ ownQuestionSelected NOTIFY selectedQuestionChanged)
    // The message of the session's end, shown in login mode; empty when there is none.
    Q_PROPERTY(QString signedOutNotice READ signedOutNotice NOTIFY signedOutNoticeChanged)
    Q_PROPERTY(kx::AuthFormState* form READ form CONSTANT)

public:
    enum AuthMode { Login, Register };
    Q_ENUM(AuthMode)

    explicit AuthFormViewState(QObject* parent = nullptr);
    ~AuthFormViewState() override;


    int mode() const { return m_mode; }
    // A different mode empties the errors in one change; the typed texts stay.
    void setMode(int mode);
    bool isLogin() const { return m_mode == Login; }
    QString phoneHeading() const;
    QString desktopHeading() const;
    QString desktopLead() const;
    QString switchLinkLabel() const;
    QString submitLabel() const;
    QStringList emailAutofillHints() const;
    QStringList passwordAutofillHints() const;

    QString name() const { return m_name; }
    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString ownQuestion() const { return m_ownQuestion; }
    QString answer() const { return m_answer; }

    QStringList questions() const { return m_questions; }
    int selectedQuestion() const { return m_selectedQuestion; }
    bool ownQuestionSelected() const;
    QString signedOutNotice() const;
    AuthFormState* form() const { return m_form; }

    // The identifier key of a mode's tab: "auth-tab-login", "auth-tab-register".
    Q_INVOKABLE QString tabKey(int mode) const;
    // The desktop link: to the other mode.
    Q_INVOKABLE void switchMode() { setMode(isLogin() ? Register : Login); }
    // Whether the desktop page puts the brand panel beside the form (else above it).
    Q_INVOKABLE static bool brandBesideForm(qreal width) { return width >= 840; }
    // The user typed `text` into the field `key`.
    Q_INVOKABLE void edit(const QString& key, const QString& text);
    Q_INVOKABLE void chooseQuestion(int value);
    // Validates and, when every field passes, signs in or registers. Nothing while busy.
    Q_INVOKABLE void submit();
    // Opens the forgotten-password screen, carrying the origin on.
    Q_INVOKABLE void openForgotPassword();
    // The back button of the desktop page.
    Q_INVOKABLE void leave();

    QCoro::Task<> submitNow();

signals:
    void modeChanged();
    void textsChanged();
    void questionsChanged();
    void selectedQuestionChanged();
    void signedOutNoticeChanged();
    // A submit failed on this field (the first in the form's order, by its key): the view
    // puts the focus there, where the error is read as the field's description.
    void faultAt(const QString& key);
    // Every field passed and the form sends: the view keeps the focus on the submit
    // button, which holds it while the form is busy, not on a field about to be disabled.
    void sending();

private:
    struct Outcome;

    void followQuestions();
    // Emits `faultAt` for the first field, in the form's order, that has an error.
    void focusFirstFault();
    void setSessionMessage(const QString& message);
    static QCoro::Task<> signInWith(ScreenContext screen, std::optional<QString> from, QString login,
                                    QString password, std::shared_ptr<Outcome> outcome);
    static QCoro::Task<> registerWith(ScreenContext screen, QString name, QString email, QString password,
                                      QString question, QString answer, std::shared_ptr<Outcome> outcome);

    AuthFormState* m_form;
    int m_mode = Login;
    QString m_name;
    QString m_email;
    QString m_password;
    QString m_ownQuestion;
    QString m_answer;
    QStringList m_questions;
    int m_selectedQuestion = 0;
    QString m_sessionMessage;
    ProviderSubscription m_sessionSubscription;
    ProviderSubscription m_questionsSubscription;
    bool m_followingQuestions = false;
};

}  // namespace kx
