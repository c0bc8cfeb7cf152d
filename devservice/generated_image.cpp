/*
 * Paints a landscape whose colours and shapes come from a hash of a name, and returns it as PNG
 * bytes. The first six hash bytes set hue, sun and hill lines, and each pixel is then worked out
 * on its own and blended with mix.
 */
#include "devservice/generated_image.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>

#include <cmath>
#include <numbers>

namespace devservice {

namespace {

// Blends each channel linearly: 100 to 200 at 0.25 gives 125. Nothing clamps t, so callers keep it
// within 0 to 1.
QRgb mix(QRgb a, QRgb b, double t) {
    const auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

}  // namespace

QByteArray generatedPng(const QString& name, int width, int height) {
    const QByteArray seed = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    const auto byte = [&seed](int i) { return quint8(seed[i]); };
    // Maps 0..255 to 0..358; the derived hues wrap at 360 because fromHsv takes hues only up to
    // 359.
    const int hue = byte(0) * 360 / 256;
    const QRgb skyTop = QColor::fromHsv(hue, 170, 90).rgb();
    const QRgb skyBottom = QColor::fromHsv((hue + 40) % 360, 120, 230).rgb();
    const QRgb sun = QColor::fromHsv((hue + 180) % 360, 60, 255).rgb();
    const QRgb farHills = QColor::fromHsv((hue + 200) % 360, 110, 120).rgb();
    const QRgb nearHills = QColor::fromHsv((hue + 220) % 360, 140, 55).rgb();
    const double sunX = width * (0.25 + byte(1) / 512.0);
    const double sunY = height * (0.2 + byte(2) / 1024.0);
    // Between 0.12 and about 0.24 of the shorter side.
    const double sunR = std::min(width, height) * (0.12 + byte(3) / 2048.0);
    const double phase = byte(4) / 40.0;
    const double waves = 1.5 + byte(5) / 128.0;

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            // Painted back to front: sky, sun, far hills, near hills, each overwriting the one
            // before.
            QRgb pixel = mix(skyTop, skyBottom, double(y) / height);
            const double d = std::hypot(x - sunX, y - sunY);
            if (d < sunR)
                pixel = sun;
            else if (d < sunR * 1.6)
                pixel = mix(sun, pixel, (d - sunR) / (sunR * 0.6));
            const double a = u * 2 * std::numbers::pi;
            // This line stays within 0.54 to 0.70 of the height and the near one within 0.73 to
            // 0.85, so they cannot cross and the blends below stay under 1.
            const double far = height * (0.62 + 0.05 * std::sin(a * waves + phase) + 0.03 * std::sin(a * waves * 2.7 + 1.1));
            const double near =
                height * (0.79 + 0.04 * std::sin(a * (waves + 1.3) - phase) + 0.02 * std::sin(a * 5.3 + phase * 2));
            if (y > near)
                pixel = mix(nearHills, 0xff000000, (y - near) / height);
            else if (y > far)
                pixel = mix(farHills, nearHills, (y - far) / (height * 0.4));
            line[x] = pixel;
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace devservice
