/*
 * Gives the step screens their common start: completion resolves the context from the view and
 * then calls start(), at most once, so the view has to be set before completion.
 */
#include "features/auth/auth_step_state.h"

namespace kx {

AuthStepState::AuthStepState(QObject* parent) : QObject(parent) {}

void AuthStepState::setView(QQuickItem* view) {
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void AuthStepState::componentComplete() {
    if (m_started)
        return;
    m_started = true;
    m_screen = ScreenContext::of(m_view);
    start();
}

}  // namespace kx
