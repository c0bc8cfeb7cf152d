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

constexpr int maxSteps = 10000;

// Inside a dialog, a panel or a pop-up, which keep their Tab to themselves.
bool inKeeper(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (qobject_cast<const FocusKeeper*>(at) || at->inherits("QQuickPopupItem"))
            return true;
    }
    return false;
}

const FocusGroup* groupAround(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (auto* group = qobject_cast<const FocusGroup*>(at))
            return group;
    }
    return nullptr;
}

}  // namespace

TabInsert::TabInsert(QObject* parent) : QObject(parent) {
    if (qApp)
        qApp->installEventFilter(this);
}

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

QQuickItem* TabInsert::target(QQuickItem* from, bool forward) const {
    if (!from || !m_content || !m_after || !m_content->isVisible() || !m_content->window() || inKeeper(from))
        return nullptr;
    const QList<QQuickItem*> inserted = focusableElementsIn(m_content);
    if (inserted.isEmpty())
        return nullptr;
    const QList<QQuickItem*> page = focusableElementsIn(m_after);
    QQuickItem* pageLast = page.isEmpty() ? nullptr : page.last();
    const bool inContent = m_content->isAncestorOf(from);
    if (forward) {
        if (pageLast && from == pageLast)
            return inserted.first();
        if (inContent && from == inserted.last())
            return pageLast ? following(pageLast) : nullptr;
    } else {
        if (inContent && from == inserted.first())
            return pageLast;
        if (pageLast && !inContent && from == following(pageLast))
            return inserted.last();
    }
    if (inContent)
        return nullptr;
    // Elsewhere the usual chain holds, passing over the inserted elements.
    QQuickItem* at = from;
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
