/*
 * Keeps Tab and Shift+Tab inside a group of items and can remember which of them last had focus.
 * Entering a scene starts the key watch and the focus watch on its window; noteFocus then records
 * each focused descendant that can take focus. Code that moves focus from outside calls
 * arrivalFor, which may swap its target for the remembered item.
 */
#include "ui/nav/focus_group.h"

#include "ui/focus_search.h"
#include "ui/nav/tab_keys.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

FocusGroup::FocusGroup(QQuickItem* parent) : QQuickItem(parent) {}

void FocusGroup::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        m_keys.watch(value.window);
        // Focus changes in the window just left must no longer reach noteFocus.
        disconnect(m_focusWatch);
        if (value.window)
            m_focusWatch = connect(value.window, &QQuickWindow::activeFocusItemChanged, this, &FocusGroup::noteFocus);
    }
}

void FocusGroup::setRemembersFocus(bool remembers) {
    if (remembers == m_remembers)
        return;
    m_remembers = remembers;
    emit remembersFocusChanged();
}

void FocusGroup::noteFocus() {
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    if (m_remembers && focused && isAncestorOf(focused) && canTakeFocus(focused))
        m_last = focused;
}

QQuickItem* FocusGroup::arrival() const {
    // The remembered item may have moved out of the group or become unable to take focus; the
    // first focusable item then stands in.
    if (m_last && isAncestorOf(m_last) && canTakeFocus(m_last))
        return m_last;
    return firstFocusableIn(const_cast<FocusGroup*>(this));
}

QQuickItem* FocusGroup::arrivalFor(const QQuickItem* from, QQuickItem* target) {
    if (!target)
        return target;
    for (QQuickItem* at = target->parentItem(); at; at = at->parentItem()) {
        // A group that already contains the starting item is not being entered, so the search ends
        // there and the target stays as given.
        if (from && at->isAncestorOf(from))
            break;
        auto* group = qobject_cast<FocusGroup*>(at);
        if (group && group->remembersFocus()) {
            if (QQuickItem* arrival = group->arrival())
                return arrival;
        }
    }
    return target;
}

QQuickItem* FocusGroup::nextWithin(QQuickItem* from, bool forward) const {
    // The window's focus chain is a ring: follow it until it comes back into the group.
    QQuickItem* at = from;
    // The limit ends the walk if the chain never returns to the starting item.
    for (int steps = 0; steps < 10000; ++steps) {
        at = at->nextItemInFocusChain(forward);
        if (!at || at == from)
            return nullptr;
        if (isAncestorOf(at) && canTakeFocus(at))
            return at;
    }
    return nullptr;
}

bool FocusGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || watched != m_keys.window() || !isVisible())
        return false;
    QQuickItem* focused = m_keys.window()->activeFocusItem();
    if (!focused || !isAncestorOf(focused))
        return false;
    const auto forward = tabDirection(*static_cast<QKeyEvent*>(event));
    if (!forward)
        return false;
    if (QQuickItem* next = nextWithin(focused, *forward))
        next->forceActiveFocus(*forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Consumed even when there is no other item to go to, so Tab does not leave the group.
    return true;
}

}  // namespace kx
