// What the app's own accessibility interfaces for Qt Quick items share (text inputs,
// the kit's controls): the item's place in the tree as Qt Quick builds it (the nearest
// ancestor and descendants that take part), its place on the screen, and its role,
// name, description and states as its Accessible attached object declares them, with
// what Qt Quick 6.4 leaves out: a disabled item is told disabled and not focusable.
#pragma once

#include <QAccessibleObject>
#include <QList>

class QQuickItem;

namespace kx {

// The item's Accessible attached object, which Qt Quick makes for an item that takes
// part in the accessibility tree; null when it has none.
QObject* accessibleAttachedOf(const QQuickItem* item);

// Whether Qt Quick counts the item in the accessibility tree: it has an Accessible
// object that is not ignored.
bool takesPartInTree(const QQuickItem* item);

// The QML property by which a control that opens and closes a panel tells whether it is
// open; its interface then tells it expandable and expanded or collapsed.
inline constexpr char expandedProperty[] = "accessibleExpanded";

class QuickItemAccessible : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit QuickItemAccessible(QQuickItem* item);

    QQuickItem* item() const;

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // The role when the attached object names none.
    virtual QAccessible::Role fallbackRole() const = 0;
    // Whether the item takes focus while enabled.
    virtual bool focusableWhenEnabled() const = 0;
    // Whether the item is told disabled (by default: while not enabled).
    virtual bool disabled() const;
    // `names`, then SetFocus while the item can take the focus.
    QStringList withFocusAction(QStringList names) const;
    // On SetFocus the item takes the focus if it can; tells whether `action` was SetFocus.
    bool focusOnSetFocus(const QString& action);

private:
    QList<QQuickItem*> treeChildren() const;
};

}  // namespace kx
