// The TV VIP expiry reminder's host: with each signed-in value it decides whether the
// reminder the service sends is shown (once per key on this device, and only while the
// reminder dialog setting is on), and shows or hides the dialog. While the dialog shows,
// the content below holds no focus; the item that had it gets it back when it closes.
#pragma once

#include "data/models/vip.h"
#include "services/session/session_state.h"
#include "platform/provider/provider_container.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;

class TvVipReminderHostState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The shown reminder's stage ("d7", "d3", "d1", "expired"); empty while hidden.
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(int daysLeft READ daysLeft NOTIFY changed)
    // Invalid when the status has no expiry.
    Q_PROPERTY(QDateTime expiresAt READ expiresAt NOTIFY changed)

public:
    explicit TvVipReminderHostState(QObject* parent = nullptr);
    ~TvVipReminderHostState() override;

    // Starts listening to the signed-in user, in the screen of `view`.
    Q_INVOKABLE void open(QQuickItem* view);
    void open(ProviderContainer* container, QQuickItem* view = nullptr);
    // Hides the dialog; the key stays recorded.
    Q_INVOKABLE void close();

    bool shown() const { return m_shown.has_value(); }
    QString stage() const;
    int daysLeft() const;
    QDateTime expiresAt() const;

signals:
    void changed();

private:
    QCoro::Task<> check(std::optional<SignedIn> session);
    void show(VipStatus status);
    void hide();

    ProviderContainer* m_container = nullptr;
    QPointer<QQuickItem> m_view;
    std::vector<ProviderSubscription> m_subs;
    std::optional<QString> m_lastKey;
    std::optional<VipStatus> m_shown;
    QPointer<QQuickItem> m_focusBefore;
    // Shared with checks in flight, which stop once the host is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
