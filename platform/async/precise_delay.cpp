/*
 * Wraps a single-shot QTimer in a type-erased shared handle; dropping the last copy destroys the
 * timer and with it the pending callback.
 */
#include "platform/async/precise_delay.h"

#include <QTimer>

namespace kx {

std::shared_ptr<void> startPreciseDelay(std::chrono::milliseconds delay, std::function<void()> callback) {
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, std::move(callback));
    timer->start(delay);
    return timer;
}

}  // namespace kx
