// State of the view shown when a start-up step fails (most often: the system key store
// cannot be opened): what is missing, in Vietnamese, the technical detail (the system's
// own text, shown only in the detail box), and the Retry and Quit actions.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace kx {

class StartupErrorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the start-up")
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(QString message READ message NOTIFY detailChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)
    // The icon of the failure: a lock for the key store, else the alert sign.
    Q_PROPERTY(QString icon READ icon NOTIFY detailChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    Q_PROPERTY(QString quitLabel READ quitLabel CONSTANT)

public:
    explicit StartupErrorState(QObject* parent = nullptr);

    QString title() const;
    QString message() const;
    QString detail() const { return m_detail; }
    QString icon() const;
    bool busy() const { return m_busy; }
    QString retryLabel() const;
    QString quitLabel() const;

    // Shows why the last attempt failed and ends the busy state.
    void showFailure(const std::exception_ptr& error);

    // Ignored while an attempt runs.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void quit();

signals:
    void detailChanged();
    void busyChanged();
    void retryRequested();
    void quitRequested();

private:
    void setBusy(bool busy);

    QString m_detail;
    QString m_userMessage;   // the error's own message for users, when it has one
    bool m_keyStore = true;  // the failure was the key store's
    bool m_busy = false;
};

}  // namespace kx
