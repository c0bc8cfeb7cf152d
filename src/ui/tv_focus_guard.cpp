#include "ui/tv_focus_guard.h"

#include "ui/focus_search.h"

#include <QQuickWindow>

namespace kx {

namespace {
constexpr int ticksBeforeRefocus = 2;
// Enough for the pages a stack holds at once, each with its last element.
constexpr int recentElements = 24;

// The shown page of a TV shell below `root`, if any.
QQuickItem* shownTvPageIn(QQuickItem* root) {
    if (root->objectName() == QLatin1String("kx-tv-page"))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (QQuickItem* page = shownTvPageIn(child))
            return page;
    }
    return nullptr;
}

// The current page of the first stack below `root`, if any.
QQuickItem* currentStackPageIn(QQuickItem* root) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickStackView"))
            return child->property("currentItem").value<QQuickItem*>();
        if (QQuickItem* page = currentStackPageIn(child))
            return page;
    }
    return nullptr;
}

QQuickItem* firstElementIn(QQuickItem* area) {
    QQuickItem* first = area ? firstFocusableIn(area) : nullptr;
    return first && canTakeFocus(first) ? first : nullptr;
}

// The first element within `area` for lost focus: when the area holds the TV shell's
// page, within the routed page in it, then within the shell's page (the sidebar and
// the banner above the routed page come first in reading order, but the user was on
// the page); else within the whole area.
QQuickItem* refocusTargetIn(QQuickItem* area) {
    if (QQuickItem* page = shownTvPageIn(area)) {
        if (QQuickItem* first = firstElementIn(currentStackPageIn(page)))
            return first;
        if (QQuickItem* first = firstElementIn(page))
            return first;
    }
    return firstElementIn(area);
}
}

TvFocusGuard::TvFocusGuard(QQuickItem* parent) : QQuickItem(parent) {
    connect(&m_timer, &QTimer::timeout, this, &TvFocusGuard::check);
}

void TvFocusGuard::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_focusWatch);
    m_lastPlace.clear();
    m_recent.clear();
    if (value.window)
        m_focusWatch = connect(value.window, &QQuickWindow::activeFocusItemChanged, this, &TvFocusGuard::noteFocus);
}

void TvFocusGuard::noteFocus() {
    QQuickWindow* win = window();
    if (!m_active || !win)
        return;
    QQuickItem* focused = win->activeFocusItem();
    if (!focusIsOnElement(win)) {
        // Once the focus change that gave it is over (a stack finishes its pop first).
        if (focused && !kx::isFocusScope(focused)) {
            QMetaObject::invokeMethod(this, [this, holder = QPointer<QQuickItem>(focused)] {
                if (holder)
                    restoreWithin(holder);
            }, Qt::QueuedConnection);
        }
        return;
    }
    m_recent.removeAll(focused);
    m_recent.removeAll(nullptr);
    m_recent.prepend(focused);
    if (m_recent.size() > recentElements)
        m_recent.resize(recentElements);
    m_lastPlace.clear();
    for (QQuickItem* at = win->activeFocusItem()->parentItem(); at && at != win->contentItem(); at = at->parentItem())
        m_lastPlace.append(at);
}

void TvFocusGuard::restoreWithin(QQuickItem* holder) {
    QQuickWindow* win = window();
    if (!m_active || !win || win->activeFocusItem() != holder)
        return;
    for (const QPointer<QQuickItem>& element : std::as_const(m_recent)) {
        if (element && holder->isAncestorOf(element) && canTakeFocus(element) && !liesOnCoveredPage(element)) {
            element->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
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
        if (QQuickItem* first = refocusTargetIn(holder)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Where the last element was: the innermost of its surroundings still shown (the
    // stack that held its page, say) gives what is now on screen there, before the
    // scopes, whose first element may lie in another part of the window (the sidebar).
    for (const QPointer<QQuickItem>& around : std::as_const(m_lastPlace)) {
        if (!around || around->window() != win || !around->isVisible())
            continue;
        if (QQuickItem* first = refocusTargetIn(around)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Loaders and views are focus scopes of their own: when the element that went
    // away was the last one in such a scope, the first element around it serves.
    for (QQuickItem* scope = innermostScope(win); scope; scope = enclosingScope(scope)) {
        if (QQuickItem* first = refocusTargetIn(scope)) {
            first->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        if (scope == win->contentItem())
            return;
    }
}

}  // namespace kx
