#include "ui/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace kx {

std::optional<int> imageDecodeWidth(qreal width, qreal devicePixelRatio) {
    if (!std::isfinite(width) || width <= 0)
        return std::nullopt;
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const qreal pixels = std::round(width * ratio);  // halves away from zero
    if (pixels < 1)
        return 1;
    return pixels > 1e6 ? 1000000 : int(pixels);
}

int imageItemDecodeWidth(qreal drawnWidth, qreal devicePixelRatio) {
    if (!std::isfinite(drawnWidth))
        return 0;
    if (drawnWidth <= 0)
        return -1;
    return imageDecodeWidth(drawnWidth, devicePixelRatio).value_or(0);
}

QImage decodePicture(const QByteArray& bytes, std::optional<int> decodeWidth) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    if (decodeWidth && own.isValid() && own.width() > *decodeWidth) {
        const int height = std::max(1, int(std::lround(qreal(own.height()) * *decodeWidth / own.width())));
        reader.setScaledSize(QSize(*decodeWidth, height));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Some formats cannot scale while reading, or report no size up front.
    if (decodeWidth && image.width() > *decodeWidth)
        image = image.scaledToWidth(*decodeWidth, Qt::SmoothTransformation);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace kx
