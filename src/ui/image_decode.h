// Pictures are decoded no larger than they are drawn: a picture drawn `width` logical
// pixels wide on a screen of pixel ratio r is decoded width × r pixels wide, so memory
// follows what is on screen whatever the size of the source file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// width × ratio rounded to the nearest whole number (halves away from zero); none for a
// width that is not a positive finite number. A ratio that is not a positive finite
// number counts as 1.
std::optional<int> imageDecodeWidth(qreal width, qreal devicePixelRatio);

// Decodes `bytes` (any format Qt's image plug-ins read: JPEG, PNG, WebP, ...) at
// `decodeWidth` pixels wide, the height in proportion, or at its own size without one.
// A picture is never enlarged. A null image when the bytes are not a picture.
QImage decodePicture(const QByteArray& bytes, std::optional<int> decodeWidth);

// QML: `KxImageDecode.width(drawnWidth, devicePixelRatio)`, 0 for none.
class ImageDecodeRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxImageDecode)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int width(qreal drawnWidth, qreal devicePixelRatio) const {
        return imageDecodeWidth(drawnWidth, devicePixelRatio).value_or(0);
    }
};

}  // namespace kx
