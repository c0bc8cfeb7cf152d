/*
 * Waits until the component is complete, the condition is on and the target is in a window, then
 * moves the focus after the next frame. Changes of target or condition go through scheduleIfDue(),
 * and moveFocus() checks again because things may have changed during that frame.
 */
#include "ui/tv_focus/tv_focus_when.h"

#include "ui/focus_search.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QQuickWindow>

namespace kx {

TvFocusWhen::TvFocusWhen(QObject* parent) : QObject(parent) {}

void TvFocusWhen::setTarget(QQuickItem* target) {
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
    scheduleIfDue();
}

void TvFocusWhen::setArea(QQuickItem* area) {
    if (area == m_area)
        return;
    m_area = area;
    emit areaChanged();
}

void TvFocusWhen::setWhen(bool when) {
    if (when == m_when)
        return;
    m_when = when;
    emit whenChanged();
    scheduleIfDue();
}

void TvFocusWhen::componentComplete() {
    m_complete = true;
    scheduleIfDue();
}

void TvFocusWhen::scheduleIfDue() {
    if (!m_complete || !m_when || !m_target)
        return;
    if (!m_target->window()) {
        // Built before its page is on a window: wait for the window.
        if (!m_windowWait)
            m_windowWait = connect(m_target, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
                // Leaving a window also raises this signal, with null; only an arrival ends the
                // wait.
                if (!window)
                    return;
                disconnect(m_windowWait);
                m_windowWait = {};
                scheduleIfDue();
            });
        return;
    }
    tvAfterNextFrame(m_target, this, [this] { moveFocus(); });
}

void TvFocusWhen::moveFocus() {
    if (!m_when || !m_target || !m_target->window() || !canTakeFocus(m_target) || liesOnCoveredPage(m_target))
        return;
    QQuickItem* focused = m_target->window()->activeFocusItem();
    // Focus resting on a bare focus scope does not count as resting on a control, so it still
    // moves to the target, as does focus outside the area.
    if (focused && focused != m_target && !isFocusScope(focused) && m_area && m_area->isAncestorOf(focused))
        return;
    m_target->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace kx
