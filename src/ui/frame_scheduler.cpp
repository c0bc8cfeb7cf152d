/*
 * Gathers everyone who awaits the same frame on one shared Completion, made by the first waiter
 * and completed by finishFrame(), from the timer, by hand or on destruction.
 */
#include "ui/frame_scheduler.h"

#include "platform/async/completion.h"

#include <QTimer>

namespace kx {

namespace {
constexpr int frameSchedulerIntervalMs = 16;
}

FrameScheduler::FrameScheduler(Pacing pacing, QObject* parent) : QObject(parent), m_pacing(pacing) {
    if (m_pacing == Pacing::timed) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(frameSchedulerIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &FrameScheduler::finishFrame);
    }
}

FrameScheduler::~FrameScheduler() {
    // Nobody is left behind waiting for a frame that never comes.
    finishFrame();
}

QCoro::Task<> FrameScheduler::endOfFrame() {
    if (!m_frame)
        m_frame = Completion::make();
    std::shared_ptr<Completion> frame = m_frame;
    // A running timer is not restarted: a waiter joining 10 ms in waits about 6 ms more.
    if (m_timer && !m_timer->isActive())
        m_timer->start();
    co_await *frame;
}

void FrameScheduler::finishFrame() {
    // m_frame is emptied before completing, so a later endOfFrame() starts a new frame instead of
    // joining a finished one.
    if (std::shared_ptr<Completion> frame = std::exchange(m_frame, nullptr))
        frame->complete();
}

bool FrameScheduler::hasWaiters() const {
    return m_frame != nullptr;
}

const Provider<std::shared_ptr<FrameScheduler>> frameSchedulerProvider(
    "frameSchedulerProvider", [](Ref&) { return std::make_shared<FrameScheduler>(); });

}  // namespace kx
