// The native window's full-screen switch, as the player's views ask for it.
#pragma once

class QWindow;

namespace kx {

class WindowFullScreen {
public:
    virtual ~WindowFullScreen() = default;
    virtual void enter() = 0;
    virtual void leave() = 0;
    virtual bool isFullScreen() const = 0;
};

// Over a Qt window; does nothing without one.
class QWindowFullScreen final : public WindowFullScreen {
public:
    explicit QWindowFullScreen(QWindow* window) : m_window(window) {}
    void enter() override;
    void leave() override;
    bool isFullScreen() const override;

private:
    QWindow* m_window;
};

}  // namespace kx
