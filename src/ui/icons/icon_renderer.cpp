#include "ui/icons/icon_renderer.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcIcons, "korvanta.icons")

// Icons are a fixed set plus a few texts of screens; the cap only guards against a
// caller that makes a new text per frame.
constexpr qsizetype maxParsedDocuments = 256;

QSvgRenderer* parsedDocument(const QString& svg) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    if (auto it = cache.constFind(svg); it != cache.constEnd())
        return it->get();
    if (cache.size() >= maxParsedDocuments)
        cache.clear();
    auto renderer = std::make_shared<QSvgRenderer>(svg.toUtf8());
    if (!renderer->isValid())
        qCWarning(lcIcons) << "not an SVG document:" << svg.left(80);
    return cache.insert(svg, std::move(renderer))->get();
}

}  // namespace

QImage renderTintedIcon(const QString& svg, QSize pixelSize, const QColor& tint) {
    if (pixelSize.isEmpty())
        return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (svg.isEmpty())
        return image;
    QSvgRenderer* renderer = parsedDocument(svg);
    if (!renderer->isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

}  // namespace kx
