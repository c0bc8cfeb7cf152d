/*
 * Paints a text as a QR code: setText encodes it once into a matrix, and paint draws one rectangle
 * for each dark module.
 */
#include "features/tv_login/tv_qr_code_item.h"

#include "theme/palette.h"

#include <QPainter>

#include <cmath>

namespace kx {

TvQrCodeItem::TvQrCodeItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), m_darkColor(palette::color(palette::black)) {
    setAntialiasing(false);
}

void TvQrCodeItem::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_matrix = encodeQrLevelM(text);
    emit textChanged();
    update();
}

void TvQrCodeItem::setDarkColor(const QColor& color) {
    if (color == m_darkColor)
        return;
    m_darkColor = color;
    emit darkColorChanged();
    update();
}

void TvQrCodeItem::paint(QPainter* painter) {
    const int n = m_matrix.size();
    if (n == 0)
        return;
    // The shorter side keeps the code square; in a longer item it sits at the top left.
    const qreal side = std::min(width(), height());
    // Module edges on whole pixels, so no seams or blurred edges show between modules.
    auto edge = [side, n](int index) { return std::round(side * index / n); };
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < n; ++row) {
        const qreal top = edge(row);
        const qreal bottom = edge(row + 1);
        for (int column = 0; column < n; ++column) {
            if (!m_matrix.isDark(column, row))
                continue;
            // The width comes from two shared edges, so neighbours meet exactly. With side 110 and
            // 25 modules the edges are 0, 4, 9, 13, giving widths 4, 5, 4.
            const qreal left = edge(column);
            painter->fillRect(QRectF(left, top, edge(column + 1) - left, bottom - top), m_darkColor);
        }
    }
}

}  // namespace kx
