// The app's frame clock for logic that must run after the frame being built: the shell
// drops or adds views during a frame, and code that waits for that awaits endOfFrame().
// The app's scheduler ends a frame about every 16 ms while someone waits; tests use a
// manual one and end frames themselves.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

class QTimer;

namespace kx {

class Completion;

class FrameScheduler : public QObject {
    Q_OBJECT
public:
    enum class Pacing { timed, manual };
    explicit FrameScheduler(Pacing pacing = Pacing::timed, QObject* parent = nullptr);
    ~FrameScheduler() override;

    // Completes once the current frame has ended.
    QCoro::Task<> endOfFrame();
    // Ends the current frame: every waiter resumes on a later turn of the event loop.
    void finishFrame();
    bool hasWaiters() const;

private:
    Pacing m_pacing;
    QTimer* m_timer = nullptr;
    std::shared_ptr<Completion> m_frame;
};

extern const Provider<std::shared_ptr<FrameScheduler>> frameSchedulerProvider;

}  // namespace kx
