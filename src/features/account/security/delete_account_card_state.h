// The state of the account-deletion card: the busy flag, the error under the password
// field and the card's error notice, and the request itself (asked for confirmation
// first; once sent, a snack says when the account goes and the session signs out). The
// password lives in the view; it clears it when told.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class ScreenContext;

class DeleteAccountCardState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString fieldError READ fieldError NOTIFY changed)
    Q_PROPERTY(QString formError READ formError NOTIFY changed)

public:
    explicit DeleteAccountCardState(QObject* parent = nullptr) : ScreenViewState(parent) {}

    bool busy() const { return m_busy; }
    QString fieldError() const { return m_fieldError.value_or(QString()); }
    QString formError() const { return m_formError.value_or(QString()); }

    // Nothing while busy. The password is sent as typed, never trimmed.
    Q_INVOKABLE void submit(const QString& password);
    // Typing clears both error texts.
    Q_INVOKABLE void fieldEdited();

    // How long the notice of a sent request shows.
    static constexpr int doneSnackMs = 8000;

signals:
    void changed();
    // Sent: the view empties the password field.
    void fieldCleared();

private:
    static QCoro::Task<> runRequest(QPointer<DeleteAccountCardState> self, ScreenContext screen, QString password);
    void setState(bool busy, std::optional<QString> fieldError, std::optional<QString> formError);

    bool m_busy = false;
    std::optional<QString> m_fieldError;
    std::optional<QString> m_formError;
};

}  // namespace kx
