/*
 * Waits until the item is complete, in a window and visible, in whatever order these come, then
 * looks for a control to focus after the next frame.
 */
#include "features/library/tv_initial_focus.h"

#include "ui/focus_search.h"
#include "ui/tv_focus/tv_next_frame.h"

namespace kx {

TvInitialFocusItem::TvInitialFocusItem(QQuickItem* parent) : QQuickItem(parent) {
    setActiveFocusOnTab(false);
}

void TvInitialFocusItem::componentComplete() {
    // The base call comes first: it marks the item complete, which scheduleIfDue() tests.
    QQuickItem::componentComplete();
    scheduleIfDue();
}

void TvInitialFocusItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        scheduleIfDue();
}

void TvInitialFocusItem::scheduleIfDue() {
    if (m_scheduled || !isComponentComplete() || !window() || !isVisible())
        return;
    // Not reset, so hiding and showing the item again schedules nothing more.
    m_scheduled = true;
    tvAfterNextFrame(this, this, [this] { focusFirst(); });
}

void TvInitialFocusItem::focusFirst() {
    // Set before the checks: done means the step has run, even if no focus moved.
    m_done = true;
    emit doneChanged();
    if (!window() || !isVisible())
        return;
    const QList<QQuickItem*> focusables = focusableElementsIn(this);
    if (focusables.isEmpty())
        return;
    for (const QQuickItem* item : focusables) {
        if (item->hasActiveFocus())
            return;
    }
    focusables.first()->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace kx
