#include "theme/qml_theme.h"

namespace kx {

QmlTheme::QmlTheme(QObject* parent) : QObject(parent), m_theme(buildAppTheme()) {}

ButtonLook QmlTheme::buttonLook(int kind, bool enabled, bool hovered, bool focused) const {
    const auto k = kind >= Filled && kind <= Icon ? static_cast<kx::ButtonKind>(kind) : kx::ButtonKind::filled;
    return m_theme.button(k, {enabled, hovered, focused});
}

QColor QmlTheme::inputBorderColor(bool enabled, bool focused, bool error) const {
    return m_theme.input.borderColor({enabled, focused, error});
}

QColor QmlTheme::scrollThumbColor(bool hoveredOrDragged) const {
    return m_theme.scrollBar.thumbColor(hoveredOrDragged);
}

}  // namespace kx
