// The state of the device-limit screen: the sign-in that ran into the limit (while it
// waits), the slot rows and texts drawn from it, and the two ways out: sign the old
// device of that kind out and sign in again, or give up. The waiting sign-in (login and
// password) is cleared right after the screen closes.
#pragma once

#include "features/auth/auth_step_state.h"
#include "features/auth/sign_in_holders.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class DeviceLimitState : public AuthStepState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
    Q_PROPERTY(QString kindWord READ kindWord NOTIFY pendingChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY pendingChanged)
    Q_PROPERTY(QString explanation READ explanation NOTIFY pendingChanged)
    Q_PROPERTY(QString tvMessage READ tvMessage NOTIFY pendingChanged)
    Q_PROPERTY(QString replaceLabel READ replaceLabel NOTIFY pendingChanged)
    // One map per slot: kind, title, note, replaced, badge, spoken.
    Q_PROPERTY(QVariantList slotRows READ slotRows NOTIFY pendingChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit DeviceLimitState(QObject* parent = nullptr);
    ~DeviceLimitState() override;

    bool hasPending() const { return m_pending.has_value(); }
    QString kindWord() const;
    QString heading() const;
    QString explanation() const;
    QString tvMessage() const;
    QString replaceLabel() const;
    QVariantList slotRows() const;
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }

    // Signs the old device out and signs in again; nothing while busy.
    Q_INVOKABLE void replaceDevice();
    Q_INVOKABLE void cancel();
    // The empty state's way on: the sign-in page, keeping the origin.
    Q_INVOKABLE void goToSignIn();

    // The waiting sign-in is read before the view is built, so the view starts with the
    // right page (and its first focus).
    void classBegin() override;

signals:
    void pendingChanged();
    void busyChanged();
    void errorChanged();

protected:
    void start() override;

private:
    static QCoro::Task<> runReplace(QPointer<DeviceLimitState> self, ScreenContext screen, PendingDeviceLimit pending);
    void setBusy(bool busy);
    void setError(const QString& text);
    void pendingUpdated(const std::optional<PendingDeviceLimit>& pending);

    std::optional<PendingDeviceLimit> m_pending;
    ProviderSubscription m_subscription;
    bool m_busy = false;
    QString m_error;
};

}  // namespace kx
