// The state of the forced password change screen: signing out, and on TV a re-check
// of the account (the change itself is the change-password form's). The screen never
// navigates: the sign-in redirect leaves the route once the flag is cleared or the
// session ends.
#pragma once

#include "features/auth/auth_step_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ForcePasswordChangeState : public AuthStepState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Shown on the TV page after a re-check; empty when none.
    Q_PROPERTY(QString tvNotice READ tvNotice NOTIFY tvNoticeChanged)

public:
    explicit ForcePasswordChangeState(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    QString tvNotice() const { return m_tvNotice; }

    // Nothing while busy.
    Q_INVOKABLE void logout();
    Q_INVOKABLE void recheck();

signals:
    void busyChanged();
    void tvNoticeChanged();

protected:
    void start() override {}

private:
    static QCoro::Task<> runLogout(QPointer<ForcePasswordChangeState> self, ProviderContainer* container);
    static QCoro::Task<> runRecheck(QPointer<ForcePasswordChangeState> self, ProviderContainer* container);
    void setBusy(bool busy);
    void setTvNotice(const QString& text);

    bool m_busy = false;
    QString m_tvNotice;
};

}  // namespace kx
