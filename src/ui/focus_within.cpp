/*
 * Tracks whether the window's active focus lies on a descendant of the item, re-evaluating on
 * focus and window changes and signalling only when the answer flips.
 */
#include "ui/focus_within.h"

#include <QQuickWindow>

namespace kx {

FocusWithinItem::FocusWithinItem(QQuickItem* parent) : QQuickItem(parent) {
    setActiveFocusOnTab(false);
}

void FocusWithinItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

void FocusWithinItem::watch(QQuickWindow* window) {
    QObject::disconnect(m_watching);
    m_window = window;
    if (window)
        m_watching = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusWithinItem::refresh);
    // No focus signal reports the state at the switch: focus may already be inside, and a null
    // window must give false.
    refresh();
}

void FocusWithinItem::refresh() {
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    // Focus on the item itself counts as outside.
    const bool inside = focused && focused != this && isAncestorOf(focused);
    if (inside == m_focusInside)
        return;
    m_focusInside = inside;
    emit focusInsideChanged();
}

}  // namespace kx
