// The zoom of one image, which ZoomableImage follows and reports to: the scale against
// the image fitted to the stage (1.0 up to its maximum, 5.0 unless set), and a request to
// go back to the fitted view, centred. The gallery's state makes one per image; a dialog
// may declare its own.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ZoomController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(qreal minScale READ minScale CONSTANT)
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)

public:
    using QObject::QObject;

    qreal scale() const { return m_scale; }
    // Kept within minScale..maxScale.
    void setScale(qreal scale);
    qreal minScale() const { return 1.0; }
    qreal maxScale() const { return m_maxScale; }
    // Never below minScale; a scale above the new maximum comes down to it.
    void setMaxScale(qreal maxScale);

    // Back to the fitted scale; the view centres the image.
    Q_INVOKABLE void reset();

signals:
    void scaleChanged();
    void maxScaleChanged();
    void resetRequested();

private:
    qreal m_scale = 1.0;
    qreal m_maxScale = 5.0;
};

}  // namespace kx
