// Keeps an event filter installed on the window an item is shown in, following the item
// from window to window: views that must see keys before the focused item does (a
// focused control would use an arrow or Tab itself) watch their window this way.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace kx {

class WindowKeyWatch {
public:
    explicit WindowKeyWatch(QObject* filter) : m_filter(filter) {}
    ~WindowKeyWatch() { watch(nullptr); }
    WindowKeyWatch(const WindowKeyWatch&) = delete;
    WindowKeyWatch& operator=(const WindowKeyWatch&) = delete;

    QQuickWindow* window() const { return m_window; }

    void watch(QQuickWindow* window) {
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(m_filter);
        m_window = window;
        if (window)
            window->installEventFilter(m_filter);
    }

private:
    QObject* m_filter;
    QPointer<QQuickWindow> m_window;
};

}  // namespace kx
