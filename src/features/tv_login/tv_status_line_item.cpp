/*
 * Holds a status line's text, icon and busy flag, and derives the leading mark from the last two.
 * Setters ignore an equal value, so bindings wake only on a change.
 */
#include "features/tv_login/tv_status_line_item.h"

#include "theme/palette.h"

namespace kx {

TvStatusMark tvStatusMark(bool hasIcon, bool busy) {
    if (hasIcon)
        return TvStatusMark::icon;
    return busy ? TvStatusMark::spinner : TvStatusMark::check;
}

TvStatusLineItem::TvStatusLineItem(QQuickItem* parent)
    : QQuickItem(parent), m_iconColor(palette::color(palette::gold)) {}

void TvStatusLineItem::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void TvStatusLineItem::setIcon(const QString& icon) {
    if (icon == m_icon)
        return;
    // The icon shares markChanged() with the mark, so swapping one icon for another emits it too.
    m_icon = icon;
    emit markChanged();
}

void TvStatusLineItem::setIconColor(const QColor& color) {
    if (color == m_iconColor)
        return;
    m_iconColor = color;
    emit iconColorChanged();
}

void TvStatusLineItem::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit markChanged();
}

}  // namespace kx
