/*
 * Forwards to the given window; leaving shows it in the normal state, whatever state it had before
 * entering.
 */
#include "services/player/desktop_hdr/window_full_screen.h"

#include <QWindow>

namespace kx {

void QWindowFullScreen::enter() {
    if (m_window)
        m_window->showFullScreen();
}

void QWindowFullScreen::leave() {
    if (m_window)
        m_window->showNormal();
}

bool QWindowFullScreen::isFullScreen() const {
    return m_window && m_window->windowStates().testFlag(Qt::WindowFullScreen);
}

}  // namespace kx
