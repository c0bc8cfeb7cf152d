// The stand-in service serving pictures for the image tests, and loaders that trust its
// test CA and keep their disk cache in a folder of their own.
#pragma once

#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"
#include "test_tls.h"
#include "ui/image_loader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kxtest {

// A poster-like picture: a diagonal gradient with a band, encoded as `format`.
inline QByteArray picture(QSize size, QColor from, QColor to, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 12), QColor(255, 255, 255, 60));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A colour pair per picture name, so the sheet's posters differ.
inline std::pair<QColor, QColor> coloursFor(const QString& name) {
    const uint hash = qHash(name);
    return {QColor::fromHsv(int(hash % 360), 140, 150), QColor::fromHsv(int((hash / 360) % 360), 170, 60)};
}

class ImageService {
public:
    // Pictures at "/img/<name>.png" (600 × 900) and "/img/<name>.webp"; "/text/<name>"
    // answers text; "/moved/<name>" redirects to "/img/<name>".
    explicit ImageService(bool tls = true)
        : m_service(std::make_unique<devservice::DevService>(
              devservice::DevServiceOptions{.keysDir = tls ? testTls().keysDir : QString()})) {
        m_service->route("GET", QStringLiteral("/img/<file>"), [](const devservice::DevRequest& request) {
            const QString file = request.params.value(QStringLiteral("file"));
            const bool webp = file.endsWith(QLatin1String(".webp"));
            const auto [from, to] = coloursFor(file.section(QLatin1Char('.'), 0, 0));
            return devservice::DevReply::raw(200, webp ? "image/webp" : "image/png",
                                             picture(QSize(600, 900), from, to, webp ? "WEBP" : "PNG"));
        });
        m_service->route("GET", QStringLiteral("/text/<file>"), [](const devservice::DevRequest&) {
            return devservice::DevReply::raw(200, "text/html", "<html>not a picture</html>");
        });
        m_service->route("GET", QStringLiteral("/moved/<file>"), [this](const devservice::DevRequest& request) {
            devservice::DevReply reply;
            reply.status = 302;
            const QString to = request.query.queryItemValue(QStringLiteral("to"));
            reply.headers.append({QByteArray("Location"),
                                  (to.isEmpty() ? QStringLiteral("/img/") + request.params.value(QStringLiteral("file")) : to)
                                      .toUtf8()});
            return reply;
        });
        if (m_service->listen(0) == 0)
            throw std::runtime_error(m_service->errorString().toStdString());
    }

    devservice::DevService& service() { return *m_service; }
    QString url(const QString& path) const { return m_service->origin() + path; }
    int requestsTo(const QString& path) const { return int(m_service->requestsTo(path).size()); }
    int requestCount() const { return int(m_service->requestLog().size()); }

    // A loader with an empty disk cache of its own; `serviceOrigin` as the app would give.
    std::shared_ptr<kx::ImageLoader> makeLoader(const QString& serviceOrigin = {},
                                                std::optional<qint64> memoryCacheBytes = std::nullopt) {
        auto folder = std::make_shared<QTemporaryDir>();
        m_folders.push_back(folder);
        kx::ImageLoaderOptions options;
        options.cacheDir = folder->path();
        options.serviceOrigin = serviceOrigin;
        if (memoryCacheBytes)
            options.memoryCacheBytes = *memoryCacheBytes;
        auto transport = std::make_shared<kx::http::NetworkTransport>(
            kx::http::TlsTrust::platform().withExtraRoots(testTls().ca));
        return std::make_shared<kx::ImageLoader>(transport, options);
    }

private:
    std::unique_ptr<devservice::DevService> m_service;
    std::vector<std::shared_ptr<QTemporaryDir>> m_folders;
};

// A local port on which nothing listens.
inline quint16 closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

}  // namespace kxtest
