// Distinct JPEG pictures (a gradient per variant, 600 × 900 posters unless told) for the
// benchmarks that fill grids, rows and pagers with real pictures to decode.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>

namespace kxbench {

inline QByteArray gradientPoster(int variant, QSize size = QSize(600, 900)) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(variant * 37 % 360, 150, 170));
    gradient.setColorAt(1, QColor::fromHsv(variant * 71 % 360, 180, 50));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

}  // namespace kxbench
