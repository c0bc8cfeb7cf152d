// The window's accessibility tree as a screen reader walks it in this process: the nodes
// it reads (not invisible), their names, and the press a reader gives a control (its
// first action, as Orca's "activate" does over AT-SPI).
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QStringList>

#include <functional>

namespace kxtest {

// Every readable node under `root` (itself included), depth first, in the tree's order.
inline QList<QAccessibleInterface*> readableNodes(QAccessibleInterface* root, int depth = 0) {
    QList<QAccessibleInterface*> found;
    if (!root || depth > 80 || root->state().invisible)
        return found;
    found << root;
    for (int i = 0; i < root->childCount(); ++i)
        found << readableNodes(root->child(i), depth + 1);
    return found;
}

inline QStringList readableNames(QAccessibleInterface* root) {
    QStringList names;
    for (QAccessibleInterface* node : readableNodes(root)) {
        if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
            names << name;
    }
    return names;
}

// The readable nodes named `name`, in the tree's order.
inline QList<QAccessibleInterface*> readableNamed(QAccessibleInterface* root, const QString& name) {
    QList<QAccessibleInterface*> found;
    for (QAccessibleInterface* node : readableNodes(root)) {
        if (node->text(QAccessible::Name) == name)
            found << node;
    }
    return found;
}

// The readable nodes of that role, in the tree's order.
inline QList<QAccessibleInterface*> readableWithRole(QAccessibleInterface* root, QAccessible::Role role) {
    QList<QAccessibleInterface*> found;
    for (QAccessibleInterface* node : readableNodes(root)) {
        if (node->role() == role)
            found << node;
    }
    return found;
}

// Whether a reader hears a field's fault: the field's description is `error`, and an alert
// of the same text stands in the tree under `root`.
inline bool faultTold(QAccessibleInterface* root, QAccessibleInterface* field, const QString& error) {
    if (!field || field->text(QAccessible::Description) != error)
        return false;
    for (QAccessibleInterface* alert : readableWithRole(root, QAccessible::AlertMessage)) {
        if (alert->text(QAccessible::Name) == error)
            return true;
    }
    return false;
}

// The node's actions, first the one a reader uses.
inline QStringList actionsOf(QAccessibleInterface* node) {
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// Gives the node its first action; false when it offers none.
inline bool readerPress(QAccessibleInterface* node) {
    const QStringList actions = actionsOf(node);
    if (actions.isEmpty())
        return false;
    node->actionInterface()->doAction(actions.first());
    return true;
}

}  // namespace kxtest
