#include "ui/nav/focus_group.h"

#include "ui/focus_search.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

namespace {

// Tab or Shift+Tab (Backtab) as Qt Quick itself moves focus for them; none otherwise.
std::optional<bool> tabDirection(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    if (event.key() == Qt::Key_Backtab || (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)))
        return false;
    if (event.key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

}  // namespace

FocusGroup::FocusGroup(QQuickItem* parent) : QQuickItem(parent) {}

void FocusGroup::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        m_keys.watch(value.window);
}

QQuickItem* FocusGroup::nextWithin(QQuickItem* from, bool forward) const {
    // The window's focus chain is a ring: follow it until it comes back into the group.
    QQuickItem* at = from;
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
    return true;
}

}  // namespace kx
