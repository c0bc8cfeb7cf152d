// Finding focus targets among Qt Quick items. An element is an item that traversal may
// focus (visible, enabled, in the Tab chain); a scope is a FocusScope (or the window's
// root item). A scope remembers one item that has focus within it: its
// `scopedFocusItem()`, which is itself an element or a scope.
#pragma once

#include <QList>
#include <QRectF>

class QQuickItem;
class QQuickWindow;

namespace kx {

bool isFocusScope(const QQuickItem* item);
// Whether `item` is an element that traversal may focus now.
bool canTakeFocus(const QQuickItem* item);
// The nearest scope around `item` (the window's root item at the top); null when the
// item is in no window.
QQuickItem* enclosingScope(const QQuickItem* item);

// Rectangles in reading order, as indexes: the topmost rectangle's band (every
// rectangle that overlaps it vertically) gives its leftmost member first; repeat with
// the rest. Rows of slightly uneven items therefore read left to right.
QList<int> readingOrder(const QList<QRectF>& rects);

// The elements below `root` that traversal may focus now, depth first in item-tree order.
QList<QQuickItem*> focusableElementsIn(const QQuickItem* root);

// The first element within `scope` in reading order, searching from the start and
// ignoring what the scope remembers; null when there is none.
QQuickItem* firstFocusableIn(QQuickItem* scope);

// From the window's root scope down through each remembered scope, the last scope.
QQuickItem* innermostScope(QQuickWindow* window);

// Whether the window's focus rests on an element (not on a scope, not nowhere): an item
// traversal may focus (a drop-down list too, a scope for its own parts), or a text
// input; not an item that merely holds the focus.
bool focusIsOnElement(QQuickWindow* window);

// True when the item lies on a page of a stack view that another page covers: such a
// page may finish building (an answer arriving late) but must not take the focus. Stacks
// nest (the shell's pages sit on a page of the app's stack), so every stack around the
// item counts.
bool liesOnCoveredPage(const QQuickItem* item);

enum class FocusDirection { left, right, up, down };

// Whether an arrow toward `direction` that finds nothing inside the scope `item` stops
// there: the window's root, a popup and a focus keeper hold every arrow; any other scope
// holds those of the orientations (Qt::Orientations) in its `heldArrows` property (the TV
// shell's page holds all, a column that ends where its neighbour goes on holds Up and Down).
bool holdsArrows(const QQuickItem* item, FocusDirection direction);

struct ArrowSearch {
    QQuickItem* target = nullptr;  // null when nothing lies that way
    QQuickItem* scope = nullptr;   // where the search found it, or where it stopped
};

// The element that an arrow key in `direction` moves to from `from`: among the elements
// wholly beyond `from` on that side, those that share a band with it win, then the
// nearest. The search starts in `from`'s scope (a scroll view around it is no limit
// unless it holds that arrow) and, while it finds nothing, goes on in each scope around,
// stopping at one that holds the arrow.
ArrowSearch searchInDirection(const QQuickItem* from, FocusDirection direction);
QQuickItem* focusableInDirection(const QQuickItem* from, FocusDirection direction);

}  // namespace kx
