// The playback session's source of time: the current time and repeating timers, behind an
// interface so that tests can drive time by hand.
#pragma once

#include "platform/provider/provider.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

// A repeating timer; cancelling stops it for good (a second cancel does nothing).
class SessionTimer {
public:
    virtual ~SessionTimer() = default;
    virtual void cancel() = 0;
};

class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual QDateTime now() const = 0;
    // Calls `callback` every `interval` until the timer is cancelled or dropped.
    virtual std::unique_ptr<SessionTimer> periodic(std::chrono::milliseconds interval,
                                                   std::function<void()> callback) = 0;
};

// The system time and the event loop's timers.
class SystemSessionClock : public SessionClock {
public:
    QDateTime now() const override;
    std::unique_ptr<SessionTimer> periodic(std::chrono::milliseconds interval,
                                           std::function<void()> callback) override;
};

// The clock the watch screen gives its sessions: the system's.
extern const Provider<std::shared_ptr<SessionClock>> watchSessionClockProvider;

}  // namespace kx
