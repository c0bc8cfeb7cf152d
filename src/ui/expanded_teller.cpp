/*
 * Raises one accessibility event that marks which states changed, not their new values.
 */
#include "ui/expanded_teller.h"

#include <QAccessible>
#include <QQuickItem>

namespace kx {

ExpandedTeller::ExpandedTeller(QQuickItem* control) : QObject(control), m_control(control) {}

void ExpandedTeller::tell() {
    QAccessible::State changed;
    // Opening or closing flips both states, so both are marked.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(m_control, changed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace kx
