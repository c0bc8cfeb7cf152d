#include "ui/focus_search.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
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
    if (!focused)
        return false;
    // A control in the Tab chain is one also where it is a scope for its own parts (a
    // drop-down list is); text inputs take the focus without being in the Tab chain.
    if (canTakeFocus(focused) || focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"))
        return true;
    if (isFocusScope(focused))
        return false;
    // A page's root given the focus by its stack is no control: the arrows do nothing
    // there, and its controls should have it. A plain item with no control inside (a
    // viewer that reads the keys itself) is the element.
    return focusableElementsIn(focused).isEmpty();
}

namespace {

// How one candidate lies from the origin, for an arrow's direction.
struct Placement {
    bool inBeam;       // overlaps the origin across the direction of travel
    qreal major;       // gap from the origin's edge to the candidate's near edge
    qreal majorFar;    // from the origin's edge to the candidate's far edge
    qreal minor;       // from the origin's span across to the candidate's centre
    qreal readingKey;  // the candidate's leading edge across: ties go to the first in reading order
};

std::optional<Placement> placementOf(const QRectF& origin, const QRectF& r, FocusDirection direction) {
    constexpr qreal tolerance = 0.5;
    const bool horizontal = direction == FocusDirection::left || direction == FocusDirection::right;
    qreal gap = 0;
    qreal far = 0;
    switch (direction) {
    case FocusDirection::right: gap = r.left() - origin.right(); far = r.right() - origin.right(); break;
    case FocusDirection::left: gap = origin.left() - r.right(); far = origin.left() - r.left(); break;
    case FocusDirection::down: gap = r.top() - origin.bottom(); far = r.bottom() - origin.bottom(); break;
    case FocusDirection::up: gap = origin.top() - r.bottom(); far = origin.top() - r.top(); break;
    }
    if (gap < -tolerance)
        return std::nullopt;  // not wholly on that side
    const qreal spanStart = horizontal ? origin.top() : origin.left();
    const qreal spanEnd = horizontal ? origin.bottom() : origin.right();
    const qreal centre = horizontal ? r.center().y() : r.center().x();
    Placement p;
    p.inBeam = horizontal ? (r.top() < origin.bottom() && r.bottom() > origin.top())
                          : (r.left() < origin.right() && r.right() > origin.left());
    p.major = std::max<qreal>(gap, 0);
    p.majorFar = std::max<qreal>(far, 1);
    p.minor = centre < spanStart ? spanStart - centre : (centre > spanEnd ? centre - spanEnd : 0);
    p.readingKey = horizontal ? r.top() : r.left();
    return p;
}

// Whether `a` is the better target. A candidate in the beam wins over one outside it,
// except that on Up and Down one outside that lies wholly nearer (a row between the
// origin and the beam's candidate) keeps its chance; then the nearer wins, weighing the
// distance along the move over the distance across, as remote-driven UIs do.
bool betterPlaced(const Placement& a, const Placement& b, bool horizontal) {
    if (a.inBeam != b.inBeam) {
        const Placement& beam = a.inBeam ? a : b;
        const Placement& other = a.inBeam ? b : a;
        if (horizontal || beam.major < other.majorFar)
            return a.inBeam;
    }
    const qreal scoreA = 13 * a.major * a.major + a.minor * a.minor;
    const qreal scoreB = 13 * b.major * b.major + b.minor * b.minor;
    if (std::abs(scoreA - scoreB) > 0.01)
        return scoreA < scoreB;
    return a.readingKey < b.readingKey;
}

QQuickItem* nearestInDirection(const QQuickItem* from, QQuickItem* scope, FocusDirection direction) {
    QList<QQuickItem*> elements;
    collectElements(scope, elements);
    const QRectF origin = layoutRect(from);
    const bool horizontal = direction == FocusDirection::left || direction == FocusDirection::right;

    QQuickItem* best = nullptr;
    Placement bestPlacement{};
    for (QQuickItem* element : elements) {
        if (element == from)
            continue;
        const std::optional<Placement> placement = placementOf(origin, layoutRect(element), direction);
        if (!placement)
            continue;
        if (!best || betterPlaced(*placement, bestPlacement, horizontal)) {
            best = element;
            bestPlacement = *placement;
        }
    }
    return best;
}

}  // namespace

bool holdsArrows(const QQuickItem* item, FocusDirection direction) {
    if (!item)
        return false;
    if (item->window() && item == item->window()->contentItem())
        return true;
    if (item->inherits("QQuickPopupItem") || item->inherits("kx::FocusKeeper"))
        return true;
    const int held = item->property("heldArrows").toInt();
    const bool horizontal = direction == FocusDirection::left || direction == FocusDirection::right;
    return held & (horizontal ? Qt::Horizontal : Qt::Vertical);
}

ArrowSearch searchInDirection(const QQuickItem* from, FocusDirection direction) {
    if (!from || !from->window())
        return {};
    // A scope with nothing on that side hands the search to the scope around it (a
    // loader or a panel is a scope of its own), up to one that holds arrows that way.
    // Scroll views (list and grid views are focus scopes in Qt Quick) are no limit of
    // their own: a card of one row moves on to the row below.
    for (QQuickItem* scope = enclosingScope(from); scope; scope = enclosingScope(scope)) {
        const bool held = holdsArrows(scope, direction);
        if (!held && scope->inherits("QQuickFlickable"))
            continue;
        if (QQuickItem* found = nearestInDirection(from, scope, direction))
            return {found, scope};
        if (held)
            return {nullptr, scope};
    }
    return {};
}

QQuickItem* focusableInDirection(const QQuickItem* from, FocusDirection direction) {
    return searchInDirection(from, direction).target;
}

}  // namespace kx
