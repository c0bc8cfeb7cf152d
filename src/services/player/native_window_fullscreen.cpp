/*
 * Switches a window into and out of full screen and waits, for a bounded time, until the window
 * reports the new state. Entering records the earlier visibility and whether this switch made the
 * change; leaving uses both to restore the window or leave it alone. Timeouts and standard
 * exceptions are only logged, so a caller is not told of them.
 */
#include "services/player/native_window_fullscreen.h"

#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <chrono>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(nativeFullscreenLog, "kx.player.fullscreen")

bool nativeFullscreenReached(const QWindow& window, bool fullscreen) {
    return (window.windowStates().testFlag(Qt::WindowFullScreen)) == fullscreen;
}

// Waits until the window's state matches, a bounded time; false when it never did.
QCoro::Task<bool> nativeFullscreenSettled(QPointer<QWindow> window, bool fullscreen) {
    // One deadline covers the whole wait: a state change that is not the wanted one loops again
    // with only the time left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(NativeWindowFullscreen::settleTimeoutMs);
    while (window && !nativeFullscreenReached(*window, fullscreen)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            co_return false;
        auto changed = qCoro(window.data(), &QWindow::windowStateChanged, left);
        co_await std::move(changed);
    }
    // The window may be destroyed during the wait; the QPointer is then null, which ends the loop
    // and counts as not settled.
    co_return window != nullptr;
}

}  // namespace

NativeWindowFullscreen::NativeWindowFullscreen(std::function<QWindow*()> window) : m_window(std::move(window)) {}

QWindow* NativeWindowFullscreen::currentWindow() const {
    // A supplied function has the last word: if it returns null, no other window is looked for.
    if (m_window)
        return m_window();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

QCoro::Task<> NativeWindowFullscreen::enter() {
    try {
        QPointer<QWindow> window = currentWindow();
        if (!window) {
            qCDebug(nativeFullscreenLog) << "no window to put in full screen";
            co_return;
        }
        if (nativeFullscreenReached(*window, true)) {
            // Full screen already, and not by this switch (a TV's window): leaving keeps it.
            if (!m_entered)
                m_keepOnExit = true;
            co_return;
        }
        m_keepOnExit = false;
        // Marks full screen as this switch's own, so a second enter() does not set m_keepOnExit
        // and exit() still restores.
        m_entered = true;
        // Read before showFullScreen(), which would overwrite it.
        m_previous = window->visibility();
        window->showFullScreen();
        auto settled = nativeFullscreenSettled(window, true);
        if (!co_await std::move(settled))
            qCDebug(nativeFullscreenLog) << "the window did not enter full screen";
    } catch (const std::exception& e) {
        qCDebug(nativeFullscreenLog) << "entering full screen failed:" << e.what();
    }
}

QCoro::Task<> NativeWindowFullscreen::exit() {
    try {
        QPointer<QWindow> window = currentWindow();
        m_entered = false;
        if (!window || nativeFullscreenReached(*window, false) || m_keepOnExit)
            co_return;
        // Restoring FullScreen would not leave and Hidden would make the window vanish, so both
        // become Windowed; Maximized, for example, is restored as it was.
        const QWindow::Visibility previous =
            (m_previous == QWindow::FullScreen || m_previous == QWindow::Hidden) ? QWindow::Windowed : m_previous;
        window->setVisibility(previous);
        auto settled = nativeFullscreenSettled(window, false);
        if (!co_await std::move(settled))
            qCDebug(nativeFullscreenLog) << "the window did not leave full screen";
    } catch (const std::exception& e) {
        qCDebug(nativeFullscreenLog) << "leaving full screen failed:" << e.what();
    }
}

}  // namespace kx
