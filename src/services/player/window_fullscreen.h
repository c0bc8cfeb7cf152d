// The host window's full-screen switch as the player screens use it: both operations finish
// once the window has reached the asked state (or given up waiting) and never throw.
#pragma once

#include <QCoro/QCoroTask>

namespace kx {

class WindowFullscreen {
public:
    virtual ~WindowFullscreen() = default;
    virtual QCoro::Task<> enter() = 0;
    virtual QCoro::Task<> exit() = 0;
};

// For hosts whose window has no full-screen mode of its own: both operations do nothing.
class NoopWindowFullscreen final : public WindowFullscreen {
public:
    QCoro::Task<> enter() override { co_return; }
    QCoro::Task<> exit() override { co_return; }
};

}  // namespace kx
