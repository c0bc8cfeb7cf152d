/*
 * Tracks whether the window's active focus item is this item or one of its descendants. Entering a
 * scene subscribes to the new window, and each focus change there reruns the walk up the parent
 * chain that sets the flag.
 */
#include "features/downloads/tv/tv_focus_within.h"

#include <QQuickWindow>

namespace kx {

TvFocusWithinItem::TvFocusWithinItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(false);
}

void TvFocusWithinItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watch(value.window);
}

// The window is null when the item leaves its scene: the old connection is dropped, and refresh()
// then finds no focus item and clears the flag.
void TvFocusWithinItem::watch(QQuickWindow* window) {
    QObject::disconnect(m_watching);
    m_window = window;
    if (window)
        m_watching = connect(window, &QQuickWindow::activeFocusItemChanged, this, &TvFocusWithinItem::refresh);
    refresh();
}

void TvFocusWithinItem::refresh() {
    bool inside = false;
    for (QQuickItem* item = m_window ? m_window->activeFocusItem() : nullptr; item; item = item->parentItem()) {
        if (item == this) {
            inside = true;
            break;
        }
    }
    // Only a change of the flag redraws the ring.
    if (inside == m_focusInside)
        return;
    m_focusInside = inside;
    emit focusInsideChanged();
}

}  // namespace kx
