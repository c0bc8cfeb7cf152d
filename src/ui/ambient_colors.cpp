#include "ui/ambient_colors.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace kx {

void AmbientColors::setIconColor(const QColor& color) {
    if (color == m_iconColor)
        return;
    m_iconColor = color;
    emit changed();
}

void AmbientColors::setTextColor(const QColor& color) {
    if (color == m_textColor)
        return;
    m_textColor = color;
    emit changed();
}

namespace {
std::optional<QColor> nearest(const QQuickItem* item, QColor (AmbientColors::*colour)() const) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        auto* ambient = qobject_cast<AmbientColors*>(qmlAttachedPropertiesObject<AmbientColors>(at, false));
        if (ambient && (ambient->*colour)().isValid())
            return (ambient->*colour)();
    }
    return std::nullopt;
}
}  // namespace

std::optional<QColor> ambientIconColor(const QQuickItem* item) {
    if (auto icon = nearest(item, &AmbientColors::iconColor))
        return icon;
    return nearest(item, &AmbientColors::textColor);
}

}  // namespace kx
