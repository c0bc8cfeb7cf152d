#include "platform/async/tv_scheduler.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace kx {

namespace {

// A one-shot timer of the event loop. The timer's receiver is a context object of the
// task's own: deleting it (cancel, or the handle dropped) stops the timer, also from
// inside the callback itself.
class RealTvTimerTask final : public TvTask {
public:
    RealTvTimerTask(std::chrono::milliseconds delay, std::function<void()> callback)
        : m_context(std::make_unique<QObject>()), m_callback(std::move(callback)) {
        QTimer::singleShot(delay, m_context.get(), [this] { fire(); });
    }

    void cancel() override {
        m_context.reset();
        m_callback = nullptr;
    }

private:
    void fire() {
        // The callback may drop this task: nothing here touches it afterwards.
        std::function<void()> callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback)
            callback();
    }

    std::unique_ptr<QObject> m_context;
    std::function<void()> m_callback;
};

}  // namespace

const std::shared_ptr<RealTvScheduler>& RealTvScheduler::shared() {
    static const std::shared_ptr<RealTvScheduler> instance = std::make_shared<RealTvScheduler>();
    return instance;
}

QDateTime RealTvScheduler::now() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<TvTask> RealTvScheduler::after(std::chrono::milliseconds delay, std::function<void()> callback) {
    return std::make_unique<RealTvTimerTask>(std::max(delay, std::chrono::milliseconds(0)), std::move(callback));
}

}  // namespace kx
