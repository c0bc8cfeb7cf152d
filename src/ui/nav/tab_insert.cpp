/*
 * Filters key presses on the whole application and redirects Tab where the floating content joins
 * the page. For a press sent to the content's window, target() names the element to focus; null
 * lets the key go on to its usual handling. target() deals with the two seams itself, using
 * following() and lastInView(), and elsewhere only steps over the inserted elements. Nothing is
 * cached: the element lists are collected anew on each Tab press that gets that far.
 */
#include "ui/nav/tab_insert.h"

#include "ui/focus_keeper.h"
#include "ui/focus_search.h"
#include "ui/nav/focus_group.h"
#include "ui/nav/tab_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

namespace kx {

namespace {

// Ends a walk along a focus chain that circles without coming back to its start.
constexpr int maxSteps = 10000;

// Inside a dialog, a panel or a pop-up, which keep their Tab to themselves.
bool inKeeper(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        // The pop-up item is a private Qt class, so it is recognised by name.
        if (qobject_cast<const FocusKeeper*>(at) || at->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

const FocusGroup* groupAround(const QQuickItem* item) {
    // Starts at the item itself, so a page that is a group counts as its own; a null item gives
    // null.
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (auto* group = qobject_cast<const FocusGroup*>(at))
            return group;
    }
    return nullptr;
}

// The part of `item` the window shows: its box in the scene, cut by the window and by
// every clipping item and scroll view around it.
QRectF shownPart(const QQuickItem* item) {
    QRectF box = item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
    if (const QQuickWindow* window = item->window())
        box &= QRectF(QPointF(0, 0), window->size());
    for (const QQuickItem* at = item->parentItem(); at && !box.isEmpty(); at = at->parentItem()) {
        // A Flickable does not clip by default, so without the second test rows scrolled out of
        // its view would count as shown.
        if (at->clip() || at->inherits("QQuickFlickable"))
            box &= at->mapRectToScene(QRectF(QPointF(0, 0), at->size()));
    }
    return box;
}

}  // namespace

TabInsert::TabInsert(QObject* parent) : QObject(parent) {
    if (qApp)
        qApp->installEventFilter(this);
}

// QObject takes the filter off the application when this object goes.
TabInsert::~TabInsert() = default;

void TabInsert::setContent(QQuickItem* content) {
    if (content == m_content)
        return;
    m_content = content;
    emit changed();
}

void TabInsert::setAfter(QQuickItem* after) {
    if (after == m_after)
        return;
    m_after = after;
    emit changed();
}

QQuickItem* TabInsert::following(QQuickItem* last) const {
    // With a group around the page, elements outside it are skipped, so the walk comes round to
    // the group's first element instead of reaching the bottom bar.
    const FocusGroup* group = groupAround(m_after);
    QQuickItem* at = last;
    for (int step = 0; step < maxSteps; ++step) {
        at = at->nextItemInFocusChain(true);
        if (!at || at == last)
            return nullptr;
        if (!canTakeFocus(at) || m_content->isAncestorOf(at) || (group && !group->isAncestorOf(at)))
            continue;
        return at;
    }
    return nullptr;
}

QQuickItem* TabInsert::lastInView(const QList<QQuickItem*>& page) const {
    const QRectF cover = m_content->mapRectToScene(QRectF(QPointF(0, 0), m_content->size()));
    QList<QQuickItem*> seen;
    QList<QRectF> boxes;
    for (QQuickItem* element : page) {
        const QRectF part = shownPart(element);
        // An element only partly under the content still counts as seen.
        if (part.isEmpty() || cover.contains(part))
            continue;
        seen << element;
        // Ordered by the full box, not the visible part, so cutting at an edge does not change the
        // reading order. Both lists grow together, since readingOrder() gives positions in `boxes`
        // that are used on `seen`.
        boxes << element->mapRectToScene(QRectF(QPointF(0, 0), element->size()));
    }
    if (seen.isEmpty())
        return page.isEmpty() ? nullptr : page.last();
    return seen.at(readingOrder(boxes).last());
}

QQuickItem* TabInsert::target(QQuickItem* from, bool forward) const {
    if (!from || !m_content || !m_after || !m_content->isVisible() || !m_content->window() || inKeeper(from))
        return nullptr;
    const QList<QQuickItem*> inserted = focusableElementsIn(m_content);
    if (inserted.isEmpty())
        return nullptr;
    const QList<QQuickItem*> page = focusableElementsIn(m_after);
    QQuickItem* pageLast = page.isEmpty() ? nullptr : page.last();
    const bool inContent = m_content->isAncestorOf(from);
    // With page A, B, inserted X, Y and a bar C, Tab goes A, B, X, Y, C. Shift+Tab goes from C to
    // Y, and from X to B if B is in view.
    if (forward) {
        if (pageLast && from == pageLast)
            return inserted.first();
        if (inContent && from == inserted.last())
            return pageLast ? following(pageLast) : nullptr;
    } else {
        // Back to the page's last control as it is seen, not the last one a list has
        // built far below its view.
        if (inContent && from == inserted.first())
            return lastInView(page);
        if (pageLast && !inContent && from == following(pageLast))
            return inserted.last();
    }
    // Between two inserted elements the usual chain is already right.
    if (inContent)
        return nullptr;
    // Elsewhere the usual chain holds, passing over the inserted elements.
    QQuickItem* at = from;
    // Only a walk that met inserted elements needs redirecting; otherwise null leaves the key to
    // the usual handling, a focus group's own included.
    bool passed = false;
    for (int step = 0; step < maxSteps; ++step) {
        at = at->nextItemInFocusChain(forward);
        if (!at || at == from)
            return nullptr;
        if (!canTakeFocus(at))
            continue;
        if (m_content->isAncestorOf(at)) {
            passed = true;
            continue;
        }
        return passed ? at : nullptr;
    }
    return nullptr;
}

bool TabInsert::eventFilter(QObject* watched, QEvent* event) {
    // The application filter sees events for every object; handling only the window's own delivery
    // keeps one press from moving the focus twice.
    if (event->type() != QEvent::KeyPress || !m_content || watched != m_content->window())
        return false;
    const auto forward = tabDirection(*static_cast<QKeyEvent*>(event));
    if (!forward)
        return false;
    QQuickItem* next = target(m_content->window()->activeFocusItem(), *forward);
    if (!next)
        return false;
    next->forceActiveFocus(*forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace kx
