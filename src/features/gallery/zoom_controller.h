// The zoom of one gallery image, which ZoomableImage follows and reports to: the scale
// against the image fitted to the stage (1.0 to 5.0), and a request to go back to the
// fitted view, centred.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ZoomController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the gallery's state")
    Q_PROPERTY(qreal scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(qreal minScale READ minScale CONSTANT)
    Q_PROPERTY(qreal maxScale READ maxScale CONSTANT)

public:
    using QObject::QObject;

    qreal scale() const { return m_scale; }
    // Kept within minScale..maxScale.
    void setScale(qreal scale);
    qreal minScale() const { return 1.0; }
    qreal maxScale() const { return 5.0; }

    // Back to the fitted scale; the view centres the image.
    Q_INVOKABLE void reset();

signals:
    void scaleChanged();
    void resetRequested();

private:
    qreal m_scale = 1.0;
};

}  // namespace kx
