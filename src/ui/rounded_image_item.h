// A decoded picture drawn into the item's box, filling it (`cover`, cut to the box) or
// fitting inside it (`contain`), clipped to rounded corners of `radius`. With a graphics
// backend the picture is one texture cut by a shader; the software renderer has no
// shaders, and there the picture is painted into a copy of the box.
#pragma once

#include <QImage>
#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class BoxFit { cover, contain };

// Where a picture of `image` size lands in `box`: covering it (centred, cut on the
// long side) or contained in it (centred, whole).
QRectF fittedRect(BoxFit fit, const QSizeF& image, const QRectF& box);

// QML: `KxBoxFit.Cover`, `KxBoxFit.Contain`.
class BoxFitNames : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBoxFit)
    QML_UNCREATABLE("KxBoxFit holds the fit names")

public:
    enum Value { Cover = int(BoxFit::cover), Contain = int(BoxFit::contain) };
    Q_ENUM(Value)
};

class RoundedImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxRoundedImage)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(int fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The size of the picture in pixels, as decoded.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)

public:
    explicit RoundedImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    int fit() const { return int(m_fit); }
    void setFit(int fit);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QSize imageSize() const { return m_image.size(); }

    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

signals:
    void imageChanged();
    void fitChanged();
    void radiusChanged();

private:
    QImage m_image;
    BoxFit m_fit = BoxFit::cover;
    qreal m_radius = 0;
    bool m_textureStale = true;  // the shader node's texture is of an earlier picture
};

}  // namespace kx
