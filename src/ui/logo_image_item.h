// The item behind KxLogoMark's picture: the logo document drawn into the item's box at
// the resolution it is shown with, so it stays crisp from a 33-pixel sidebar mark to a
// 300-pixel brand panel and under the TV design scale, clipped to rounded corners of
// `radius`. `loaded` is false when the document cannot be read.
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace kx {

class LogoImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxLogoImage)
    // A resource path (":/...") or file path of the SVG document.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)

public:
    explicit LogoImageItem(QQuickItem* parent = nullptr);
    ~LogoImageItem() override;

    QString source() const { return m_source; }
    void setSource(const QString& source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool loaded() const { return m_logo != nullptr; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QString m_source;
    qreal m_radius = 0;
    std::shared_ptr<QSvgRenderer> m_logo;
    QImage m_image;  // the last rendering, reused while document and pixel size stay
    QMetaObject::Connection m_frameWatch;
};

}  // namespace kx
