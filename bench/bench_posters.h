// Distinct 600 × 900 JPEG posters (a gradient per variant) for the benchmarks that fill
// grids and rows with real pictures to decode.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace kxbench {

inline QByteArray gradientPoster(int variant) {
    QImage image(600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 900);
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
