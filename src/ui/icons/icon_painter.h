// The item behind KxIcon: paints an SVG text tinted in one colour, filling the item,
// at the resolution it is shown with (a TV design scale stretches it). The tint is `color` when set; otherwise the nearest ambient icon colour above the
// item, then the nearest ambient text colour (KxAmbient), then the light text colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class IconPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxIconPainter)
    Q_PROPERTY(QString svg READ svg WRITE setSvg NOTIFY svgChanged)
    // An invalid colour (the default, or `undefined` from QML) means "not given".
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor NOTIFY colorChanged)
    // The tint drawn with, once the rule above is applied.
    Q_PROPERTY(QColor tint READ tint NOTIFY tintChanged)

public:
    explicit IconPainter(QQuickItem* parent = nullptr);

    QString svg() const { return m_svg; }
    void setSvg(const QString& svg);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void resetColor() { setColor(QColor()); }
    QColor tint() const { return m_tint; }

    void paint(QPainter* painter) override;

signals:
    void svgChanged();
    void colorChanged();
    void tintChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void refreshTint();

    QString m_svg;
    QColor m_color;
    QColor m_tint;
    QImage m_image;  // the last rendering, reused while text, size and tint stay
    QString m_imageSvg;
    QColor m_imageTint;
    QMetaObject::Connection m_frameWatch;
};

}  // namespace kx
