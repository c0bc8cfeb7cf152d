#include "ui/focus_guard.h"

#include "ui/focus_search.h"

#include <QAccessible>
#include <QDateTime>
#include <QQuickWindow>

#include <algorithm>
#include <limits>

namespace kx {

namespace {
constexpr int ticksBeforeRefocus = 2;
// Enough for the pages a stack holds at once, each with its last element.
constexpr int recentElements = 24;
// Stack pages whose last focused element is kept (a stack rarely holds more).
constexpr int notedPages = 8;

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

// Pop-ups and focus keepers hold the focus of an open dialog, menu or card.
bool isModalHolder(const QQuickItem* item) {
    return item->inherits("QQuickPopupItem") || item->inherits("kx::FocusKeeper");
}

bool insideModal(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (isModalHolder(at))
            return true;
    }
    return false;
}

bool isTextInput(const QQuickItem* item) {
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

// Whether the focus may stay where it is while a new page comes: a text being typed,
// or a part of the window that lives across pages (the shared player).
bool keepsFocusAcrossPages(const QQuickItem* item) {
    if (isTextInput(item))
        return true;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->property("keepsFocusAcrossPages").toBool())
            return true;
    }
    return false;
}

// Lays out what is waiting for it below `item` (a row built anew stands where its
// column puts it only then).
void polishAll(QQuickItem* item) {
    item->ensurePolished();
    for (QQuickItem* child : item->childItems()) {
        if (child->isVisible())
            polishAll(child);
    }
}

// Whether the item can be seen, as a screen reader tells: not faded out to nothing and
// not inside a part that the accessibility tree hides (a box shrunk to nothing, say).
// Such an item may hold the focus, but a reader then finds nothing focused.
// A part drawn clear that shows as the focus enters it (`revealsOnFocus`, a player's
// self-hiding bar) counts as seen.
bool seen(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at->property("revealsOnFocus").toBool())
            break;
        if (qFuzzyIsNull(at->opacity()))
            return false;
    }
    // From the nearest item that is on the tree, up to the window.
    QAccessibleInterface* node = nullptr;
    for (const QQuickItem* at = item; at && !node; at = at->parentItem())
        node = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(at));
    for (int depth = 0; node && depth < 100; node = node->parent(), ++depth) {
        if (node->role() == QAccessible::Window || node->role() == QAccessible::Application)
            break;
        if (node->state().invisible)
            return false;
    }
    return true;
}

// Whether the focus rests where a keyboard user and a screen reader find it.
bool focusRests(QQuickWindow* win) {
    return focusIsOnElement(win) && seen(win->activeFocusItem());
}

bool usable(const QQuickItem* element, const QQuickWindow* win) {
    return element && element->window() == win && canTakeFocus(element) && !liesOnCoveredPage(element) &&
           seen(element);
}

// The first element within `area` in reading order that can be seen.
QQuickItem* firstSeenIn(QQuickItem* area) {
    if (!area)
        return nullptr;
    polishAll(area);
    QList<QQuickItem*> elements;
    QList<QRectF> rects;
    for (QQuickItem* element : focusableElementsIn(area)) {
        if (!usable(element, area->window()))
            continue;
        elements.append(element);
        rects.append(element->mapRectToScene(QRectF(0, 0, element->width(), element->height())));
    }
    return elements.isEmpty() ? nullptr : elements[readingOrder(rects).first()];
}

// What an element is called: its key and its accessible name.
QString calledBy(QQuickItem* element) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(element);
    return element->objectName() + u'\n' + (face ? face->text(QAccessible::Name) : QString());
}

// Whether `called` (from calledBy) names anything: a key or an accessible name.
bool isCalled(const QString& called) {
    return called.size() > 1;
}

// The element within `area` called `called`, when exactly one is.
QQuickItem* calledIn(QQuickItem* area, const QString& called) {
    QQuickItem* found = nullptr;
    for (QQuickItem* element : focusableElementsIn(area)) {
        if (!canTakeFocus(element) || insideModal(element) || calledBy(element) != called)
            continue;
        if (found)
            return nullptr;
        found = element;
    }
    return found;
}

// The element within `area` whose box lies nearest to `rect` (centre to centre).
QQuickItem* nearestIn(QQuickItem* area, const QRectF& rect) {
    polishAll(area);
    QQuickItem* best = nullptr;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    for (QQuickItem* element : focusableElementsIn(area)) {
        if (liesOnCoveredPage(element) || insideModal(element) || !seen(element))
            continue;
        const QRectF box = element->mapRectToScene(QRectF(0, 0, element->width(), element->height()));
        const QPointF d = box.center() - rect.center();
        const qreal distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = element;
        }
    }
    return best;
}

// Whether a part of the page is still being built over frames (an asynchronous Loader,
// shown or not yet): the page's controls are not all there.
bool stillBuilding(const QQuickItem* page) {
    if (page->inherits("QQuickLoader") && page->property("status").toInt() == 2)
        return true;
    const QList<QQuickItem*> children = page->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) { return stillBuilding(child); });
}

// A page that finds no control this long after it came stops waiting for one.
constexpr qint64 pageWaitMs = 5000;
// How long a prompt guard lets a closing dialog or a moving stack settle.
constexpr int mendDelayMs = 120;
}

FocusGuard::FocusGuard(QQuickItem* parent) : QQuickItem(parent) {
    connect(&m_timer, &QTimer::timeout, this, &FocusGuard::check);
    m_soon.setSingleShot(true);
    m_soon.setInterval(mendDelayMs);
    connect(&m_soon, &QTimer::timeout, this, &FocusGuard::mend);
}

FocusGuard::~FocusGuard() {
    // The items going with this one move the window's focus: no longer watched.
    disconnect(m_focusWatch);
}

void FocusGuard::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    disconnect(m_focusWatch);
    m_recent.clear();
    m_pageFocus.clear();
    if (value.window)
        m_focusWatch = connect(value.window, &QQuickWindow::activeFocusItemChanged, this, &FocusGuard::noteFocus);
}

void FocusGuard::noteFocus() {
    QQuickWindow* win = window();
    if (!m_active || !win)
        return;
    QQuickItem* focused = win->activeFocusItem();
    if (m_prompt && focusIsOnElement(win) && !seen(focused)) {
        m_soon.start();
        return;
    }
    if (!focusIsOnElement(win)) {
        // Once the focus change that gave it is over (a stack finishes its pop first).
        if (focused && !kx::isFocusScope(focused)) {
            QMetaObject::invokeMethod(this, [this, holder = QPointer<QQuickItem>(focused)] {
                if (holder)
                    restoreWithin(holder);
            }, Qt::QueuedConnection);
        }
        if (m_prompt)
            m_soon.start();
        return;
    }
    Place place;
    place.element = focused;
    place.rect = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    place.inModal = insideModal(focused);
    place.called = calledBy(focused);
    for (QQuickItem* at = focused->parentItem(); at && at != win->contentItem(); at = at->parentItem())
        place.around.append(at);
    m_recent.removeIf([focused](const Place& p) { return !p.element || p.element == focused; });
    m_recent.prepend(place);
    if (m_recent.size() > recentElements)
        m_recent.resize(recentElements);
    notePageFocus(place);
}

void FocusGuard::restoreWithin(QQuickItem* holder) {
    QQuickWindow* win = window();
    if (!m_active || !win || win->activeFocusItem() != holder)
        return;
    // The page's own last control first: a long walk on the page over it may have
    // pushed it out of the recent ones. Built anew while the page was covered, the one
    // called the same takes its place; with none yet, a keyboard window leaves it to
    // the page's arrival, which finds what stands in its place once laid out (an older
    // control of the page would take the focus somewhere else).
    for (const PageFocus& noted : std::as_const(m_pageFocus)) {
        if (!noted.page || (noted.page != holder && !holder->isAncestorOf(noted.page)))
            continue;
        // Taken off the page (a row of a list read again, still waiting for its deletion)
        // counts as gone.
        QQuickItem* element = noted.place.element;
        if (!element || !holder->isAncestorOf(element))
            element = calledIn(holder, noted.place.called);
        if (!element && m_prompt)
            return;
        if (element && holder->isAncestorOf(element) && canTakeFocus(element) && !liesOnCoveredPage(element)) {
            element->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
        break;
    }
    for (const Place& place : std::as_const(m_recent)) {
        QQuickItem* element = place.element;
        if (element && holder->isAncestorOf(element) && canTakeFocus(element) && !liesOnCoveredPage(element)) {
            element->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void FocusGuard::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (isComponentComplete())
        sync();
}

void FocusGuard::setPromptRefocus(bool prompt) {
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    emit promptRefocusChanged();
}

void FocusGuard::setCheckInterval(int milliseconds) {
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    emit checkIntervalChanged();
    if (isComponentComplete())
        sync();
}

void FocusGuard::componentComplete() {
    QQuickItem::componentComplete();
    sync();
}

void FocusGuard::sync() {
    m_timer.stop();
    setIdleTicks(0);
    if (m_active)
        m_timer.start(m_interval);
}

void FocusGuard::setIdleTicks(int ticks) {
    if (ticks == m_idleTicks)
        return;
    m_idleTicks = ticks;
    emit idleTicksChanged();
}

void FocusGuard::check() {
    QQuickWindow* win = window();
    if (!win || !m_active)
        return;
    if (m_prompt) {
        // Where the focused element stands now (lists scroll, columns lay out late):
        // what is nearest to it once it goes.
        if (!m_recent.isEmpty() && usable(m_recent.first().element, win)) {
            QQuickItem* element = m_recent.first().element;
            m_recent.first().rect = element->mapRectToScene(QRectF(0, 0, element->width(), element->height()));
        }
        // A loss waits a moment for what caused it to settle; a page change is seen here.
        if (!focusRests(win)) {
            if (!m_soon.isActive())
                m_soon.start();
        } else {
            mend();
        }
        return;
    }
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
    const QList<QPointer<QQuickItem>> lastPlace = m_recent.isEmpty() ? QList<QPointer<QQuickItem>>() : m_recent.first().around;
    for (const QPointer<QQuickItem>& around : lastPlace) {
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

QQuickItem* FocusGuard::shownPage() const {
    QQuickItem* page = nullptr;
    for (QQuickItem* inner = window() ? currentStackPageIn(window()->contentItem()) : nullptr; inner;
         inner = currentStackPageIn(inner))
        page = inner;
    return page;
}

void FocusGuard::notePageFocus(const Place& place) {
    if (place.inModal)
        return;
    for (const QPointer<QQuickItem>& at : place.around) {
        QQuickItem* stack = at ? at->parentItem() : nullptr;
        if (!stack || !stack->inherits("QQuickStackView"))
            continue;
        QQuickItem* page = at;
        m_pageFocus.removeIf([page](const PageFocus& p) { return !p.page || p.page == page; });
        m_pageFocus.prepend({page, place});
    }
    if (m_pageFocus.size() > notedPages)
        m_pageFocus.resize(notedPages);
}

QQuickItem* FocusGuard::lastElementOf(QQuickItem* page) const {
    QQuickWindow* win = window();
    for (const PageFocus& noted : m_pageFocus) {
        if (noted.page != page)
            continue;
        QQuickItem* element = noted.place.element;
        if (element && page->isAncestorOf(element) && usable(element, win))
            return element;
        if (QQuickItem* same = calledIn(page, noted.place.called))
            return same;
        return nearestIn(page, noted.place.rect);
    }
    return nullptr;
}

bool FocusGuard::notePage() {
    QQuickItem* page = shownPage();
    if (page != m_page) {
        // A page hidden a while by a modal over it (no page was shown meanwhile) has not
        // arrived anew: the dialog gave its focus back, and the user may have moved on.
        const bool uncovered = !m_page && page && page == m_lastPage;
        m_page = page;
        if (page)
            m_lastPage = page;
        if (uncovered)
            return m_waitingPage != nullptr;
        m_waitingPage = page;
        m_focusAtPage = window()->activeFocusItem();
        m_pageSince = QDateTime::currentMSecsSinceEpoch();
    }
    return m_waitingPage != nullptr;
}

bool FocusGuard::focusPage() {
    QQuickWindow* win = window();
    QQuickItem* page = m_waitingPage;
    QQuickItem* focused = win->activeFocusItem();
    const bool onElement = focusRests(win);
    // The page took the focus itself (a field with autofocus), or the user moved it on.
    if ((onElement && page->isAncestorOf(focused)) || (onElement && focused != m_focusAtPage) ||
        (onElement && keepsFocusAcrossPages(focused))) {
        m_waitingPage = nullptr;
        return onElement && page->isAncestorOf(focused);
    }
    // A stack still moving its pages gives the focus to them as it ends.
    if (QQuickItem* stack = page->parentItem(); stack && stack->property("busy").toBool())
        return false;
    // A page being built gives it once built, not to what stands in for it meanwhile.
    if (stillBuilding(page))
        return false;
    QQuickItem* target = nullptr;
    // The focus was last on this page and went away from it: mended as any loss.
    if (!m_recent.isEmpty() && m_recent.first().around.contains(page)) {
        if (QQuickItem* mended = mendTarget(); mended && page->isAncestorOf(mended))
            target = mended;
    }
    // A page shown again: the element it had last, also when a long walk on the page
    // over it pushed that out of the recent ones, or, built anew meanwhile, the one now
    // standing nearest to where it stood.
    if (!target) {
        if (QQuickItem* last = lastElementOf(page); last && canTakeFocus(last))
            target = last;
    }
    for (const Place& place : std::as_const(m_recent)) {
        if (target)
            break;
        if (place.element && page->isAncestorOf(place.element) && usable(place.element, win)) {
            target = place.element;
            break;
        }
    }
    if (!target)
        target = firstSeenIn(page);
    if (!target) {
        if (QDateTime::currentMSecsSinceEpoch() - m_pageSince > pageWaitMs)
            m_waitingPage = nullptr;
        return false;
    }
    m_waitingPage = nullptr;
    target->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

QQuickItem* FocusGuard::mendTarget() const {
    QQuickWindow* win = window();
    for (const Place& place : m_recent) {
        if (usable(place.element, win))
            return place.element;
        // Gone with its dialog or menu: the element before it opened that.
        if (place.inModal)
            continue;
        // Gone from its page (built anew, or hidden): built anew, the one now called the
        // same (a row of a list read again, which may have moved it); else what now
        // stands nearest to it.
        const bool builtAnew = !place.element || place.element->window() != win;
        for (const QPointer<QQuickItem>& around : place.around) {
            if (!around || around->window() != win || !around->isVisible() || liesOnCoveredPage(around))
                continue;
            if (QQuickItem* same = builtAnew && isCalled(place.called) ? calledIn(around, place.called) : nullptr;
                same && usable(same, win))
                return same;
            if (QQuickItem* near = nearestIn(around, place.rect))
                return near;
        }
    }
    if (QQuickItem* first = firstSeenIn(shownPage()))
        return first;
    return firstSeenIn(win->contentItem());
}

void FocusGuard::mend() {
    QQuickWindow* win = window();
    if (!m_active || !m_prompt || !win || !isVisible())
        return;
    notePage();
    QQuickItem* focused = win->activeFocusItem();
    // An open dialog, menu or card keeps the focus: its own keeper looks after it.
    for (QQuickItem* at = focused; at; at = at->parentItem()) {
        if (isModalHolder(at) && at->isVisible())
            return;
    }
    if (m_waitingPage) {
        if (focusPage())
            return;
        // Still waiting for its page (a stack sliding it in): not mended where the old
        // page had the focus, which would land in the middle of the new one.
        if (m_waitingPage && !focusRests(win)) {
            m_soon.start();
            return;
        }
    }
    if (focusRests(win))
        return;
    // The page coming is being built: the next check gives it the focus.
    if (m_waitingPage && stillBuilding(m_waitingPage))
        return;
    if (QQuickItem* target = mendTarget())
        target->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace kx
