// The short text over the sword's hilt (the elapsed time, say): white on a translucent
// gold pill, shrunk as a whole when it does not fit the hilt. It never takes pointer
// input, so a press on the hilt reaches whatever lies below.
#pragma once

#include "theme/text_styles.h"

#include <QImage>
#include <QQuickPaintedItem>

#include <optional>

namespace kx {

class KiemHiltLabel : public QQuickPaintedItem {
    Q_OBJECT
    // The pill's own size before any shrinking, and the factor it is drawn at (at most 1).
    Q_PROPERTY(QSizeF pillSize READ pillSize NOTIFY layoutChanged)
    Q_PROPERTY(qreal fitScale READ fitScale NOTIFY layoutChanged)

public:
    explicit KiemHiltLabel(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The base style; none draws at size 12.
    void setStyle(std::optional<TextStyle> style);

    // The style as drawn: the base's size (12 without one), white, weight 700, line height 1.1.
    TextStyle resolvedStyle() const;
    QSizeF pillSize() const;
    qreal fitScale() const;

    void paint(QPainter* painter) override;

signals:
    void layoutChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();

    QString m_text;
    std::optional<TextStyle> m_style;
    QImage m_shadow;  // the text's blurred shadow, made once per text, style and pixel ratio
    qreal m_shadowRatio = 0;
};

}  // namespace kx
