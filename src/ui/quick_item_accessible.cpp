/*
 * Answers accessibility queries about a Qt Quick item from its current state: calls walk the item
 * tree or read the Accessible attached object's properties afresh, and this class stores no copy.
 * Looking up and looking down the tree both go through takesPartInTree, so they pass over the same
 * items. Subclasses supply the fallback role and whether the item can take focus. state combines
 * these with the declared flags, and the focus action helpers rely on its focusable bit.
 */
#include "ui/quick_item_accessible.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kx {
namespace {

// The nearest descendants that take part, in child order (items that do not are passed
// through, as Qt Quick does).
void collectTreeChildren(const QQuickItem* item, QList<QQuickItem*>& into) {
    for (QQuickItem* child : item->childItems()) {
        // The search stops at a child that takes part; that child's own interface lists what lies
        // below it.
        if (takesPartInTree(child))
            into << child;
        else
            collectTreeChildren(child, into);
    }
}

// The item's place on the screen, as Qt Quick gives it: empty while not shown.
QRect screenRectOf(const QQuickItem* item) {
    QQuickWindow* window = item->window();
    if (!window || !item->isVisible() || qFuzzyIsNull(item->opacity()))
        return {};
    // An item of 0 x 0 with an implicit size of 40 x 20 is told as 40 x 20. If that is empty too,
    // the parent's size stands in, still placed at the item's own origin.
    QSize size(int(item->width()), int(item->height()));
    if (size.isEmpty()) {
        size = QSize(int(item->implicitWidth()), int(item->implicitHeight()));
        if (size.isEmpty() && item->parentItem())
            size = QSize(int(item->parentItem()->width()), int(item->parentItem()->height()));
    }
    return QRect(window->mapToGlobal(item->mapToScene(QPointF(0, 0)).toPoint()), size);
}

}  // namespace

QObject* accessibleAttachedOf(const QQuickItem* item) {
    // The attached object's class is declared in Qt's private headers, so it is found by class
    // name among the item's QObject children.
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool takesPartInTree(const QQuickItem* item) {
    const QObject* attached = accessibleAttachedOf(item);
    return attached && !attached->property("ignored").toBool();
}

QuickItemAccessible::QuickItemAccessible(QQuickItem* item) : QAccessibleObject(item) {}

QQuickItem* QuickItemAccessible::item() const {
    // The constructor takes only a QQuickItem, so the cast holds. object() turns null once the
    // item is destroyed, so callers must check isValid() first.
    return static_cast<QQuickItem*>(object());
}

QWindow* QuickItemAccessible::window() const {
    return item()->window();
}

QAccessibleInterface* QuickItemAccessible::parent() const {
    QQuickWindow* window = item()->window();
    QQuickItem* content = window ? window->contentItem() : nullptr;
    QQuickItem* up = item()->parentItem();
    while (up && up != content && !takesPartInTree(up))
        up = up->parentItem();
    // Reached with null when no ancestor takes part and the walk never met the window's content
    // item, as for an item outside a window.
    if (!up)
        return nullptr;
    // The content item stands for the window, so the topmost items have the window's interface as
    // their parent.
    return up == content ? QAccessible::queryAccessibleInterface(window) : QAccessible::queryAccessibleInterface(up);
}

int QuickItemAccessible::childCount() const {
    return int(treeChildren().size());
}

QAccessibleInterface* QuickItemAccessible::child(int index) const {
    const QList<QQuickItem*> children = treeChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int QuickItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // An object that is not a QQuickItem casts to null, which the list does not hold, so it gives
    // -1 like any stranger.
    return child ? int(treeChildren().indexOf(qobject_cast<QQuickItem*>(child->object()))) : -1;
}

QAccessibleInterface* QuickItemAccessible::childAt(int x, int y) const {
    // A clipping item cuts off what its children draw outside it, so nothing can be hit there;
    // without clipping the children are still asked.
    if (item()->clip() && !rect().contains(x, y))
        return nullptr;
    // Topmost first: the children in the order they are drawn, last drawn on top.
    QList<QQuickItem*> children = treeChildren();
    // The stable sort keeps child order among equal z: children A, B, C with z 0, 1, 0 become A,
    // C, B, and the loop tries B, then C, then A.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QAccessibleInterface* child = QAccessible::queryAccessibleInterface(*it);
        if (!child)
            continue;
        // Asked before the child's own rectangle, because the deepest hit wins and descendants may
        // lie outside that rectangle.
        if (QAccessibleInterface* inner = child->childAt(x, y))
            return inner;
        if (!child->state().invisible && child->rect().contains(x, y))
            return child;
    }
    return nullptr;
}

QRect QuickItemAccessible::rect() const {
    return screenRectOf(item());
}

QAccessible::Role QuickItemAccessible::role() const {
    const QObject* attached = accessibleAttachedOf(item());
    const int role = attached ? attached->property("role").toInt() : int(QAccessible::NoRole);
    return role == int(QAccessible::NoRole) ? fallbackRole() : QAccessible::Role(role);
}

bool QuickItemAccessible::disabled() const {
    return !item()->isEnabled();
}

QAccessible::State QuickItemAccessible::state() const {
    QAccessible::State state;
    const QObject* attached = accessibleAttachedOf(item());
    if (!attached)
        return state;
    // A property the attached object does not have reads as an invalid variant and so as false.
    const auto marked = [attached](const char* name) { return attached->property(name).toBool(); };
    state.checkable = marked("checkable");
    state.checked = marked("checked");
    state.editable = marked("editable");
    state.focused = marked("focused");
    state.multiLine = marked("multiLine");
    state.readOnly = marked("readOnly");
    state.selected = marked("selected");
    state.selectable = marked("selectable");
    state.pressed = marked("pressed");
    state.checkStateMixed = marked("checkStateMixed");
    state.defaultButton = marked("defaultButton");
    state.passwordEdit = marked("passwordEdit");
    state.selectableText = marked("selectableText");
    state.searchEdit = marked("searchEdit");
    // Qt Quick's Accessible object has no expanded state: a control that opens a panel
    // declares its own `accessibleExpanded`.
    if (const QVariant expanded = item()->property(expandedProperty); expanded.isValid()) {
        state.expandable = true;
        state.expanded = expanded.toBool();
        state.collapsed = !state.expanded;
    }

    const QQuickWindow* window = item()->window();
    const QRect own = rect();
    const QRect view = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
    // Without a window the view is null, and the short circuit keeps the null window from being
    // dereferenced.
    if (view.isNull() || own.isNull() || !window->isVisible() || !item()->isVisible() ||
        qFuzzyIsNull(item()->opacity()))
        state.invisible = true;
    // A shown item scrolled out of the window is offscreen but not invisible. A null rectangle
    // intersects nothing, so an item without a place gets both flags.
    if (!view.intersects(own))
        state.offscreen = true;
    state.focusable = focusableWhenEnabled();
    if (item()->hasActiveFocus())
        state.focused = true;
    // Comes after focusable is set, since it has to override it.
    if (disabled()) {
        state.focusable = false;
        state.disabled = true;
    }
    return state;
}

QString QuickItemAccessible::text(QAccessible::Text kind) const {
    const QObject* attached = accessibleAttachedOf(item());
    if (!attached)
        return {};
    switch (kind) {
    case QAccessible::Name:
        return attached->property("name").toString();
    case QAccessible::Description:
        return attached->property("description").toString();
    default:
        return {};
    }
}

void* QuickItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The action interface is a second base class at its own offset, so the pointer must be cast
    // to that base before it becomes void*.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

QList<QQuickItem*> QuickItemAccessible::treeChildren() const {
    QList<QQuickItem*> children;
    collectTreeChildren(item(), children);
    return children;
}

QStringList QuickItemAccessible::withFocusAction(QStringList names) const {
    if (state().focusable)
        names << setFocusAction();
    return names;
}

bool QuickItemAccessible::focusOnSetFocus(const QString& action) {
    if (action != setFocusAction())
        return false;
    // An item that cannot take focus is left as it is, yet the action still counts as recognised.
    if (state().focusable)
        item()->forceActiveFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace kx
