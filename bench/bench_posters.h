// Distinct JPEG pictures (a gradient per variant, 600 × 900 posters unless told) for the
// benchmarks that fill grids, rows and pagers with real pictures to decode.
#pragma once

#include "devservice/dev_service.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>

#include <memory>
#include <vector>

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

// Serves 24 distinct posters at "/img/<file>" of `service`, the same one for the same
// file name; `served`, when given, counts the answers.
inline void servePosters(devservice::DevService& service, int* served = nullptr) {
    auto variants = std::make_shared<std::vector<QByteArray>>();
    for (int i = 0; i < 24; ++i)
        variants->push_back(gradientPoster(i));
    service.route("GET", QStringLiteral("/img/<file>"), [variants, served](const devservice::DevRequest& request) {
        if (served)
            ++*served;
        const QString file = request.params.value(QStringLiteral("file"));
        return devservice::DevReply::raw(200, "image/jpeg", variants->at(qHash(file) % variants->size()));
    });
}

}  // namespace kxbench
