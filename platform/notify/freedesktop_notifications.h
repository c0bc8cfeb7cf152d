// The desktop's notification service on the session bus (org.freedesktop.Notifications).
// The service has no permission of its own to grant: a desktop where it answers shows
// our notifications, one where it is missing or silent does not.
#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kx {

// Our notifications on the service, each under an id of our own: showing one id again
// replaces what the service still shows for it. A click ("default" action) on one of
// ours reaches `onActivated` with our id; signals from anyone but the service's owner,
// or for ids the service did not give us, are dropped. Never waits for the bus.
class FreedesktopNotifier : public QObject {
    Q_OBJECT
public:
    // `busAddress`: a private bus (tests); empty: the session bus.
    explicit FreedesktopNotifier(QString busAddress = {}, QObject* parent = nullptr);
    ~FreedesktopNotifier() override;

    // Reads the service's capabilities; fails without a bus or without the service.
    QCoro::Task<QStringList> start(int timeoutMs = 3000);
    // Shows `body` under our id; fails when the service does not take it. Service text
    // is escaped where the service would read markup.
    QCoro::Task<> show(quint32 ourId, QString body);

    std::function<void(quint32 ourId)> onActivated;

private Q_SLOTS:
    void actionInvoked(uint serverId, const QString& action);
    void notificationClosed(uint serverId, uint reason);

private:
    struct Bus;
    std::unique_ptr<Bus> m_bus;
    bool m_subscribed = false;
    bool m_markup = false;
    QHash<quint32, quint32> m_serverIdOf;  // our id -> the service's last id for it
    QHash<quint32, quint32> m_ourIdOf;     // the service's id -> our id
};

}  // namespace kx
