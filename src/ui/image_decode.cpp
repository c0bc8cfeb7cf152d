#include "ui/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace kx {

namespace {
// The reader's format named from the picture's first bytes, or none. A reader left to
// find the format itself asks every image plug-in in turn, which loads them all (and
// their TIFF, WebP, MNG, colour-management libraries), even for a PNG it reads itself.
QByteArray pictureFormatFromSignature(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("webp");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}
}  // namespace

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
    const QByteArray format = pictureFormatFromSignature(bytes);
    QImageReader reader(&buffer, format);
    // A named format is read by its own reader only; any other is found from the content.
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setDecideFormatFromContent(format.isEmpty());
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
