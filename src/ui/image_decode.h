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

// The decode width a network image asks for, as its item takes it: the pixels for a
// drawn width, 0 when no width is given (not a number, or infinite: decode at the
// picture's own size), and -1 while the drawn width is 0 or less (not laid out yet:
// nothing is fetched until it is).
int imageItemDecodeWidth(qreal drawnWidth, qreal devicePixelRatio);

// QML: `KxImageDecode.width(drawnWidth, devicePixelRatio)`, as imageItemDecodeWidth.
class ImageDecodeRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxImageDecode)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int width(qreal drawnWidth, qreal devicePixelRatio) const {
        return imageItemDecodeWidth(drawnWidth, devicePixelRatio);
    }
};

}  // namespace kx
