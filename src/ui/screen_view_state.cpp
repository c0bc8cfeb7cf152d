/*
 * Holds the view in a guarded pointer and builds a new context at each screen() call, an unmounted
 * one once the view is gone.
 */
#include "ui/screen_view_state.h"

#include <QQuickItem>

namespace kx {

QQuickItem* ScreenViewState::view() const {
    return m_view;
}

void ScreenViewState::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    m_view = view;
    emit viewChanged();
}

ScreenContext ScreenViewState::screen() const {
    return m_view ? ScreenContext::of(m_view) : ScreenContext();
}

}  // namespace kx
