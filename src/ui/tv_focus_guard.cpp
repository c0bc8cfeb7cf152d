#include "ui/tv_focus_guard.h"

#include "ui/focus_search.h"

#include <QQuickWindow>

namespace kx {

namespace {
constexpr int ticksBeforeRefocus = 2;
}

TvFocusGuard::TvFocusGuard(QQuickItem* parent) : QQuickItem(parent) {
    connect(&m_timer, &QTimer::timeout, this, &TvFocusGuard::check);
}

void TvFocusGuard::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (isComponentComplete())
        sync();
}

void TvFocusGuard::setCheckInterval(int milliseconds) {
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    emit checkIntervalChanged();
    if (isComponentComplete())
        sync();
}

void TvFocusGuard::componentComplete() {
    QQuickItem::componentComplete();
    sync();
}

void TvFocusGuard::sync() {
    m_timer.stop();
    setIdleTicks(0);
    if (m_active)
        m_timer.start(m_interval);
}

void TvFocusGuard::setIdleTicks(int ticks) {
    if (ticks == m_idleTicks)
        return;
    m_idleTicks = ticks;
    emit idleTicksChanged();
}

void TvFocusGuard::check() {
    QQuickWindow* win = window();
    if (!win || !m_active)
        return;
    if (focusIsOnElement(win)) {
        setIdleTicks(0);
        return;
    }
    setIdleTicks(m_idleTicks + 1);
    if (m_idleTicks < ticksBeforeRefocus)
        return;
    setIdleTicks(0);
    // An item holding the focus without being a control (a page's root that its stack
    // focused) is searched first: its own controls are what is now on screen.
    if (QQuickItem* holder = win->activeFocusItem(); holder && !kx::isFocusScope(holder)) {
        QQuickItem* first = firstFocusableIn(holder);
        if (first && canTakeFocus(first)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Loaders and views are focus scopes of their own: when the element that went
    // away was the last one in such a scope, the first element around it serves.
    for (QQuickItem* scope = innermostScope(win); scope; scope = enclosingScope(scope)) {
        QQuickItem* first = firstFocusableIn(scope);
        if (first && canTakeFocus(first)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        if (scope == win->contentItem())
            return;
    }
}

}  // namespace kx
