// The host window's own full-screen mode: entering remembers how the window was shown,
// leaving goes back to that. Both wait (a bounded time) until the window reports the
// change, and never fail: a window that does not follow is written to the debug log.
#pragma once

#include "services/player/window_fullscreen.h"

#include <QWindow>

#include <functional>

namespace kx {

class NativeWindowFullscreen final : public WindowFullscreen {
public:
    static constexpr int settleTimeoutMs = 2000;

    // `window` finds the top-level window at each call; the app's first top-level
    // window when not given.
    explicit NativeWindowFullscreen(std::function<QWindow*()> window = {});

    QCoro::Task<> enter() override;
    QCoro::Task<> exit() override;

private:
    QWindow* currentWindow() const;

    std::function<QWindow*()> m_window;
    QWindow::Visibility m_previous = QWindow::Windowed;
    // This switch put the window in full screen.
    bool m_entered = false;
    // The window was in full screen before this switch was asked: it stays so.
    bool m_keepOnExit = false;
};

}  // namespace kx
