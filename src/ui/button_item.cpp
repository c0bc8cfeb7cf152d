/*
 * Derives a button's look and its readiness for focus and presses from its loading flag, colour
 * set, size and the base class's interaction state. Setters store a changed value before they
 * signal it, so that getters called from a handler see the new state. Fill, foreground and border
 * are not stored: each read runs paint() again, and paintChanged tells bindings when to do so.
 */
#include "ui/button_item.h"

namespace kx {

ButtonItem::ButtonItem(QQuickItem* parent) : FocusableItem(parent) {
    setActionSignal(QStringLiteral("pressed"));
    for (auto changed : {&FocusableItem::interactionChanged, &FocusableItem::hoveredChanged,
                         &FocusableItem::downChanged}) {
        connect(this, changed, this, &ButtonItem::paintChanged);
    }
    connect(this, &ButtonItem::colorsChanged, this, &ButtonItem::paintChanged);
    for (auto changed : {&FocusableItem::interactionChanged, &FocusableItem::focusHighlightedChanged})
        connect(this, changed, this, &ButtonItem::ringShownChanged);
}

void ButtonItem::setLoading(bool loading) {
    if (loading == m_loading)
        return;
    // canFocus and canActivate read this flag, so it has to be set before refreshInteraction runs.
    m_loading = loading;
    emit loadingChanged();
    refreshInteraction();
}

void ButtonItem::setHoldsFocusWhileLoading(bool holds) {
    if (holds == m_holdsFocusWhileLoading)
        return;
    m_holdsFocusWhileLoading = holds;
    emit holdsFocusWhileLoadingChanged();
    refreshInteraction();
}

void ButtonItem::setColors(const KxButtonColors& colors) {
    if (colors == m_colors)
        return;
    m_colors = colors;
    emit colorsChanged();
}

void ButtonItem::setButtonSize(int size) {
    // QML passes a plain int, so a value outside the enum, such as 7, becomes medium before the
    // comparison; on a medium button it then signals nothing.
    const auto value = size >= int(KxButtonSize::small) && size <= int(KxButtonSize::large)
                           ? static_cast<KxButtonSize>(size)
                           : KxButtonSize::medium;
    if (value == m_size)
        return;
    m_size = value;
    emit sizeChanged();
    emit metricsChanged();
}

void ButtonItem::setOptional(std::optional<qreal>& slot, std::optional<qreal> value) {
    // Compares the optionals, not the resulting metrics. Setting padding to 20 on a medium button
    // counts as a change although 20 is already shown: it now stays 20 when the size becomes
    // large, where an unset padding would become 24.
    if (value == slot)
        return;
    slot = value;
    emit metricsChanged();
}

void ButtonItem::setPadding(qreal padding) {
    setOptional(m_padding, padding);
}
void ButtonItem::resetPadding() {
    setOptional(m_padding, std::nullopt);
}
void ButtonItem::setRadius(qreal radius) {
    setOptional(m_radius, radius);
}
void ButtonItem::resetRadius() {
    setOptional(m_radius, std::nullopt);
}
void ButtonItem::setFontSize(qreal fontSize) {
    setOptional(m_fontSize, fontSize);
}
void ButtonItem::resetFontSize() {
    setOptional(m_fontSize, std::nullopt);
}

bool ButtonItem::canFocus() const {
    return isEnabled() && hasAction() && (!m_loading || m_holdsFocusWhileLoading);
}

bool ButtonItem::canActivate() const {
    return isEnabled() && hasAction() && !m_loading;
}

ButtonPaint ButtonItem::paint() const {
    // A loading button with an action passes false for both looksDisabled and canActivate, so it
    // keeps its normal colours without reacting to hover or press.
    return buttonPaint(m_colors, looksDisabled(), canActivate(), hovered() || down());
}

QColor ButtonItem::fill() const {
    const QColor fill = paint().fill;
    // An invalid QColor reads as opaque black, so an absent fill is turned into transparent for
    // QML.
    return fill.isValid() ? fill : QColor(Qt::transparent);
}

QColor ButtonItem::borderColor() const {
    const QColor border = paint().border;
    // borderWidth tests the colour before this replacement, so an absent border has width 0 while
    // a valid transparent one has width 1.
    return border.isValid() ? border : QColor(Qt::transparent);
}

std::optional<Qt::CursorShape> ButtonItem::cursorShape() const {
    return canActivate() ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

}  // namespace kx
