#include "core/player/session_clock.h"

#include <QTimer>

namespace kx {

namespace {

class SystemSessionTimer : public SessionTimer {
public:
    SystemSessionTimer(std::chrono::milliseconds interval, std::function<void()> callback) : m_timer(new QTimer) {
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, [callback = std::move(callback)] { callback(); });
        m_timer->start();
    }
    // The timer may be dropped from inside its own callback.
    ~SystemSessionTimer() override { m_timer->deleteLater(); }
    void cancel() override { m_timer->stop(); }

private:
    QTimer* m_timer;
};

}  // namespace

QDateTime SystemSessionClock::now() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<SessionTimer> SystemSessionClock::periodic(std::chrono::milliseconds interval,
                                                           std::function<void()> callback) {
    return std::make_unique<SystemSessionTimer>(interval, std::move(callback));
}

const Provider<std::shared_ptr<SessionClock>> watchSessionClockProvider(
    "watchSessionClockProvider", [](Ref&) -> std::shared_ptr<SessionClock> {
        return std::make_shared<SystemSessionClock>();
    });

}  // namespace kx
