// The forgotten-password wizard: the e-mail (step 1) fetches the account's security
// question, the answer (step 2) is only checked by the service when the new password
// (step 3) is set, and the new password then signs the user in at once. A wrong or
// locked answer sends the user back to step 2 with the service's verdict, kept apart
// from the answer's own validation message.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class AuthFormState;
class ScreenContext;

// "Các bước, đang ở bước 2 trên 3: Câu hỏi bí mật": the step bar read as one label.
QString forgotStepBarLabel(int step);

class ForgotPasswordState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The item the wizard is shown in: while it exists the wizard counts as shown.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QStringList stepLabels READ stepLabels CONSTANT)
    Q_PROPERTY(QString stepBarLabel READ stepBarLabel NOTIFY stepChanged)
    Q_PROPERTY(QString email READ email NOTIFY textsChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY textsChanged)
    Q_PROPERTY(QString password READ password NOTIFY textsChanged)
    Q_PROPERTY(QString password2 READ password2 NOTIFY textsChanged)
    // "Hãy đặt mật khẩu mới cho " + the trimmed e-mail + ".".
    Q_PROPERTY(QString newPasswordLead READ newPasswordLead NOTIFY textsChanged)
    // The account's question; empty before the service gave one.
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    // The service's verdict on the answer.
    Q_PROPERTY(QString answerMessage READ answerMessage NOTIFY answerMessageChanged)
    // What the answer field shows: its validation message, else the verdict.
    Q_PROPERTY(QString answerError READ answerError NOTIFY answerMessageChanged)
    Q_PROPERTY(kx::AuthFormState* form READ form CONSTANT)

public:
    explicit ForgotPasswordState(QObject* parent = nullptr);
    ~ForgotPasswordState() override;

    QQuickItem* view() const;
    void setView(QQuickItem* view);

    int step() const { return m_step; }
    QStringList stepLabels() const;
    QString stepBarLabel() const { return forgotStepBarLabel(m_step); }
    QString email() const { return m_email; }
    QString answer() const { return m_answer; }
    QString password() const { return m_password; }
    QString password2() const { return m_password2; }
    QString newPasswordLead() const;
    QString question() const { return m_question; }
    QString answerMessage() const { return m_answerMessage; }
    QString answerError() const;
    AuthFormState* form() const { return m_form; }

    // The user typed `text` into the field `key` ("email", "answer", "password", "password2").
    Q_INVOKABLE void edit(const QString& key, const QString& text);
    // "Tiếp tục" on step 1: looks the account's question up.
    Q_INVOKABLE void toStep2();
    // "Tiếp tục" on step 2: checks the answer's form only.
    Q_INVOKABLE void toStep3();
    // "Đổi mật khẩu và đăng nhập".
    Q_INVOKABLE void reset();
    // "Xem lại từ đầu": back to step 1 keeping only the e-mail.
    Q_INVOKABLE void restart();
    // The back button: one step back, or off the page on step 1 or while busy.
    Q_INVOKABLE void back();
    // A back key the page did not use. On steps 2 and 3 it is the back button and true;
    // on step 1 false, so the page's guard closes the page.
    Q_INVOKABLE bool backKey(int key, int modifiers);

    QCoro::Task<> toStep2Now();
    QCoro::Task<> resetNow();

signals:
    void viewChanged();
    void stepChanged();
    void textsChanged();
    void questionChanged();
    void answerMessageChanged();

private:
    struct LookupOutcome;
    struct ResetOutcome;

    ScreenContext screen() const;
    void setStep(int step);
    void setAnswerMessage(const QString& message);
    // Replaces the given field entries (the others stay) and clears the general error;
    // true when none of them holds an error.
    bool storeEntries(const std::map<QString, std::optional<QString>>& entries);
    static QCoro::Task<> lookUpQuestion(ScreenContext screen, QString email, std::shared_ptr<LookupOutcome> outcome);
    static QCoro::Task<> resetAndSignIn(ScreenContext screen, QString email, QString answer, QString password,
                                        std::shared_ptr<ResetOutcome> outcome);

    QPointer<QQuickItem> m_view;
    AuthFormState* m_form;
    int m_step = 1;
    QString m_email;
    QString m_answer;
    QString m_password;
    QString m_password2;
    QString m_question;
    QString m_answerMessage;
};

}  // namespace kx
