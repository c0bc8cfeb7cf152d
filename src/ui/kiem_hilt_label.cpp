/*
 * Paints one line of text on a rounded pill, centred in the item and scaled down to fit it. The
 * setters drop the cached shadow, signal the layout and ask for a repaint; paint() then measures
 * the pill, scales the painter and draws pill, shadow and text in that order. The shadow is
 * rebuilt only when it was dropped or the effective pixel ratio changed.
 */
#include "ui/kiem_hilt_label.h"

#include "ui/image_blur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The blur radius 2 of the text shadow as a Gaussian sigma.
constexpr qreal kShadowSigma = 2 * 0.57735 + 0.5;

}  // namespace

KiemHiltLabel::KiemHiltLabel(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setObjectName(QStringLiteral("kiem-hilt-label"));
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
}

void KiemHiltLabel::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    changed();
}

void KiemHiltLabel::setStyle(std::optional<TextStyle> style) {
    if (m_style == style)
        return;
    m_style = style;
    changed();
}

void KiemHiltLabel::changed() {
    m_shadow = QImage();
    emit layoutChanged();
    update();
}

TextStyle KiemHiltLabel::resolvedStyle() const {
    TextStyle style = m_style ? *m_style : TextStyle{12, 400, palette::cream};
    style.color = 0xFFFFFFFF;
    style.weight = 700;
    style.lineHeight = 1.1;
    return style;
}

// At size 12 each side gets 4.8 of padding and the height is 12 × 1.1 + 2 = 15.2.
QSizeF KiemHiltLabel::pillSize() const {
    if (m_text.isEmpty())
        return {};
    const TextStyle style = resolvedStyle();
    const QFontMetricsF metrics(style.font());
    const qreal side = 0.4 * style.size;
    return {metrics.horizontalAdvance(m_text) + 2 * side, style.size * style.lineHeight + 2};
}

qreal KiemHiltLabel::fitScale() const {
    const QSizeF pill = pillSize();
    // No text means no pill, and its zero size must not be divided by.
    if (pill.isEmpty())
        return 1;
    // A 15.2 high pill in an item 10 high is drawn at about 0.66, if the width allows as much.
    return std::min({1.0, width() / pill.width(), height() / pill.height()});
}

void KiemHiltLabel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The fit depends on the size but not on the position, so a mere move needs no new layout.
    if (newGeometry.size() != oldGeometry.size()) {
        emit layoutChanged();
        update();
    }
}

void KiemHiltLabel::paint(QPainter* painter) {
    const QSizeF pill = pillSize();
    if (pill.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const TextStyle style = resolvedStyle();
    const qreal scale = fitScale();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(width() / 2, height() / 2);
    painter->scale(scale, scale);
    const QRectF box(-pill.width() / 2, -pill.height() / 2, pill.width(), pill.height());
    const qreal radius = std::min(999.0, box.height() / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(0x73E9C04F));
    painter->drawRoundedRect(box, radius, radius);

    // Takes the padding off again, leaving the measured text width and line height.
    const QRectF textBox = box.adjusted(0.4 * style.size, 1, -0.4 * style.size, -1);
    painter->setFont(style.font());

    // The shadow, blurred once and kept until the text or style changes.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() * scale : scale;
    // Three sigmas, 4.96 rounded up to 5, leave room for the blur to fade out.
    const qreal margin = std::ceil(3 * kShadowSigma);
    const QRectF shadowArea = textBox.adjusted(-margin, -margin, margin, margin);
    // The ratio includes the fit scale, so a resize that changes the shrinking also rebuilds the
    // shadow at the new resolution.
    if (m_shadow.isNull() || m_shadowRatio != dpr) {
        QImage shape(int(std::ceil(shadowArea.width() * dpr)), int(std::ceil(shadowArea.height() * dpr)),
                     QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(dpr);
        shape.fill(Qt::transparent);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(style.font());
            p.setPen(Qt::black);
            p.translate(-shadowArea.topLeft());
            p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, m_text);
        }
        // The shape is blurred in device pixels, so the sigma is scaled to match.
        m_shadow = blurredShape(shape, kShadowSigma * dpr, QColor::fromRgba(0xCC000000));
        m_shadowRatio = dpr;
    }
    painter->drawImage(shadowArea.topLeft(), m_shadow);

    painter->setPen(style.qcolor());
    painter->drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

}  // namespace kx
