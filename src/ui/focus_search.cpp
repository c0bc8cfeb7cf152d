#include "ui/focus_search.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace kx {

namespace {

// Where an item's layout puts it in the scene: its own scale (a focused element grows)
// is left out, so growing never changes what lies beside it.
QRectF layoutRect(const QQuickItem* item) {
    const QRectF local(item->position(), item->size());
    if (const QQuickItem* parent = item->parentItem())
        return parent->mapRectToScene(local);
    return local;
}

void collectElements(const QQuickItem* item, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (canTakeFocus(child))
            out.append(child);
        collectElements(child, out);
    }
}

}  // namespace

bool isFocusScope(const QQuickItem* item) {
    return item && item->flags().testFlag(QQuickItem::ItemIsFocusScope);
}

bool canTakeFocus(const QQuickItem* item) {
    return item && item->window() && item->isVisible() && item->isEnabled() && item->activeFocusOnTab();
}

QQuickItem* enclosingScope(const QQuickItem* item) {
    if (!item || !item->window())
        return nullptr;
    for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (isFocusScope(at))
            return at;
    }
    return item->window()->contentItem();
}

QList<int> readingOrder(const QList<QRectF>& rects) {
    QList<int> remaining;
    for (int i = 0; i < rects.size(); ++i)
        remaining.append(i);
    QList<int> order;
    while (!remaining.isEmpty()) {
        const auto topFirst = [&](int a, int b) {
            return std::tuple(rects[a].top(), rects[a].left()) < std::tuple(rects[b].top(), rects[b].left());
        };
        const int topmost = *std::min_element(remaining.begin(), remaining.end(), topFirst);
        const QRectF band = rects[topmost];
        int next = topmost;
        for (int i : remaining) {
            const QRectF& r = rects[i];
            const bool inBand = r.top() < band.bottom() && r.bottom() > band.top();
            if (inBand && std::tuple(r.left(), r.top()) < std::tuple(rects[next].left(), rects[next].top()))
                next = i;
        }
        order.append(next);
        remaining.removeOne(next);
    }
    return order;
}

QList<QQuickItem*> focusableElementsIn(const QQuickItem* root) {
    QList<QQuickItem*> elements;
    if (root)
        collectElements(root, elements);
    return elements;
}

QQuickItem* firstFocusableIn(QQuickItem* scope) {
    if (!scope)
        return nullptr;
    QList<QQuickItem*> elements;
    collectElements(scope, elements);
    if (elements.isEmpty())
        return nullptr;
    QList<QRectF> rects;
    rects.reserve(elements.size());
    for (const QQuickItem* element : elements)
        rects.append(layoutRect(element));
    return elements[readingOrder(rects).first()];
}

QQuickItem* innermostScope(QQuickWindow* window) {
    if (!window)
        return nullptr;
    QQuickItem* scope = window->contentItem();
    while (QQuickItem* remembered = scope->scopedFocusItem()) {
        if (!isFocusScope(remembered))
            break;
        scope = remembered;
    }
    return scope;
}

bool liesOnCoveredPage(const QQuickItem* item) {
    for (const QQuickItem* page = item; page && page->parentItem(); page = page->parentItem()) {
        const QQuickItem* holder = page->parentItem();
        if (holder->inherits("QQuickStackView") && holder->property("currentItem").value<QQuickItem*>() != page)
            return true;
    }
    return false;
}

bool focusIsOnElement(QQuickWindow* window) {
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || isFocusScope(focused))
        return false;
    // A page's root or a plain holder given the focus by its stack is no control: the
    // arrows do nothing there. Text inputs take the focus without being in the Tab chain.
    return canTakeFocus(focused) || focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit");
}

QQuickItem* focusableInDirection(const QQuickItem* from, FocusDirection direction) {
    QQuickItem* scope = enclosingScope(from);
    // Scroll views (list and grid views are focus scopes in Qt Quick) do not fence the
    // arrows in: a card of one row moves on to the row below.
    while (scope && scope->inherits("QQuickFlickable"))
        scope = enclosingScope(scope);
    if (!scope)
        return nullptr;
    QList<QQuickItem*> elements;
    collectElements(scope, elements);
    const QRectF origin = layoutRect(from);
    constexpr qreal tolerance = 0.5;
    const bool horizontal = direction == FocusDirection::left || direction == FocusDirection::right;

    QQuickItem* best = nullptr;
    std::tuple<bool, qreal, qreal> bestKey;
    for (QQuickItem* element : elements) {
        if (element == from)
            continue;
        const QRectF r = layoutRect(element);
        qreal gap = 0;
        switch (direction) {
        case FocusDirection::right: gap = r.left() - origin.right(); break;
        case FocusDirection::left: gap = origin.left() - r.right(); break;
        case FocusDirection::down: gap = r.top() - origin.bottom(); break;
        case FocusDirection::up: gap = origin.top() - r.bottom(); break;
        }
        if (gap < -tolerance)
            continue;  // not wholly on that side
        const bool inBand = horizontal ? (r.top() < origin.bottom() && r.bottom() > origin.top())
                                       : (r.left() < origin.right() && r.right() > origin.left());
        const qreal across = horizontal ? std::abs(r.center().y() - origin.center().y())
                                        : std::abs(r.center().x() - origin.center().x());
        const auto key = std::tuple(!inBand, std::max<qreal>(gap, 0), across);
        if (!best || key < bestKey) {
            best = element;
            bestKey = key;
        }
    }
    return best;
}

}  // namespace kx
