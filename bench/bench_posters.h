// Distinct JPEG pictures (a gradient per variant, 600 × 900 posters unless told) for the
// benchmarks that fill grids, rows and pagers with real pictures to decode.
#pragma once

#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"
#include "ui/image_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <cstdio>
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

// Serves 24 distinct posters (of `size`) at "/img/<file>" of `service`, the same one for
// the same file name; `served`, when given, counts the answers.
inline void servePosters(devservice::DevService& service, int* served = nullptr, QSize size = QSize(600, 900)) {
    auto variants = std::make_shared<std::vector<QByteArray>>();
    for (int i = 0; i < 24; ++i)
        variants->push_back(gradientPoster(i, size));
    service.route("GET", QStringLiteral("/img/<file>"), [variants, served](const devservice::DevRequest& request) {
        if (served)
            ++*served;
        const QString file = request.params.value(QStringLiteral("file"));
        return devservice::DevReply::raw(200, "image/jpeg", variants->at(qHash(file) % variants->size()));
    });
}

// The posters served on loopback with the image loader that fetches them, its disk cache
// in a temporary folder: what the benchmarks of picture grids start from.
struct PosterStandIn {
    devservice::DevService service;
    int served = 0;  // pictures answered
    // The bound of the decoded pictures the loader keeps in memory, set before `start`;
    // 0 keeps the app's.
    qint64 memoryCacheBytes = 0;
    QTemporaryDir folder;
    std::shared_ptr<kx::ImageLoader> loader;

    // False, with the reason printed, when the stand-in cannot listen.
    bool start(QSize size = QSize(600, 900)) {
        servePosters(service, &served, size);
        if (service.listen(0) == 0) {
            std::fprintf(stderr, "devservice: %s\n", qPrintable(service.errorString()));
            return false;
        }
        kx::ImageLoaderOptions options;
        options.cacheDir = folder.path() + QStringLiteral("/images");
        options.serviceOrigin = service.origin();  // plain http on loopback
        if (memoryCacheBytes > 0)
            options.memoryCacheBytes = memoryCacheBytes;
        loader = std::make_shared<kx::ImageLoader>(std::make_shared<kx::http::NetworkTransport>(), options);
        return true;
    }
    QString imageBase() const { return service.origin() + QStringLiteral("/img/"); }
};

}  // namespace kxbench
