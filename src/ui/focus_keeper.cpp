#include "ui/focus_keeper.h"

#include "ui/focus_search.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

FocusKeeper::FocusKeeper(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope);
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &FocusKeeper::ensure);
}

void FocusKeeper::setRecheckInterval(int milliseconds) {
    if (milliseconds == m_timer.interval())
        return;
    m_timer.setInterval(milliseconds);
    emit recheckIntervalChanged();
}

void FocusKeeper::componentComplete() {
    QQuickItem::componentComplete();
    // A scope shown with autofocus takes focus if nothing in its own scope has it.
    if (QQuickItem* outer = enclosingScope(this); outer && !outer->scopedFocusItem())
        setFocus(true);
    m_timer.start();
    watchWindow(window());
    ensureSoon();
}

void FocusKeeper::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && isComponentComplete())
        watchWindow(value.window);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window || event->type() != QEvent::KeyPress || !isVisible())
        return QQuickItem::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backward && key->key() != Qt::Key_Tab)
        return false;
    // Only the innermost keeper around the focus moves it.
    QQuickItem* from = m_window->activeFocusItem();
    QQuickItem* keeper = from;
    while (keeper && !qobject_cast<FocusKeeper*>(keeper))
        keeper = keeper->parentItem();
    if (keeper != this)
        return false;
    // The window's Tab chain, followed until it comes back inside.
    QQuickItem* next = from;
    for (int step = 0; step < 1000; ++step) {
        next = next->nextItemInFocusChain(!backward);
        if (!next || next == from)
            break;
        if (isAncestorOf(next) && canTakeFocus(next)) {
            next->forceActiveFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

void FocusKeeper::watchWindow(QQuickWindow* window) {
    if (window == m_window)
        return;
    disconnect(m_focusWatch);
    disconnect(m_afterFrame);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    if (window)
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::ensureSoon);
}

void FocusKeeper::ensureSoon() {
    if (!m_window || m_afterFrame)
        return;
    // The frame may be drawn on the render thread: the call comes back to this one.
    m_afterFrame = connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
        disconnect(m_afterFrame);
        ensure();
    }, Qt::QueuedConnection);
}

void FocusKeeper::ensure() {
    // A tick or a frame may come after the keeper has left the screen.
    if (!window() || !isVisible())
        return;
    // Focus inside another keeper, say a dialog opened over this one, stays there.
    for (QQuickItem* item = window()->activeFocusItem(); item && item != this; item = item->parentItem()) {
        if (qobject_cast<FocusKeeper*>(item))
            return;
    }
    // An element inside has focus, also one inside a scope of the content (a Loader, a
    // list or grid view): only the active item tells, as the keeper remembers that inner
    // scope.
    if (hasActiveFocus() && focusIsOnElement(window()))
        return;
    QQuickItem* first = firstFocusableIn(this);
    if (first && canTakeFocus(first))
        first->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace kx
