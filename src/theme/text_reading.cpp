#include "theme/text_reading.h"

#include <QAccessible>

namespace kx {

namespace {

// The item's Accessible attached object, when its QML gave it one.
QObject* accessibleAttachedOf(const QQuickItem* item) {
    for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

bool isNamedControlRole(int role) {
    switch (QAccessible::Role(role)) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

TextReading::TextReading(QObject* parent) : QObject(parent) {}

void TextReading::componentComplete() {
    m_text = qobject_cast<QQuickItem*>(parent());
    refresh();
}

void TextReading::refresh() {
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    bool within = false;
    if (m_text) {
        m_watches << connect(m_text, &QQuickItem::parentChanged, this, &TextReading::refresh);
        for (QQuickItem* up = m_text->parentItem(); up; up = up->parentItem()) {
            m_watches << connect(up, &QQuickItem::parentChanged, this, &TextReading::refresh);
            QObject* attached = accessibleAttachedOf(up);
            if (!attached)
                continue;
            m_watches << connect(attached, SIGNAL(roleChanged()), this, SLOT(refresh()));
            m_watches << connect(attached, SIGNAL(ignoredChanged()), this, SLOT(refresh()));
            if (!attached->property("ignored").toBool() && isNamedControlRole(attached->property("role").toInt())) {
                within = true;
                break;
            }
        }
    }
    if (within != m_withinControl) {
        m_withinControl = within;
        emit withinControlChanged();
    }
}

}  // namespace kx
