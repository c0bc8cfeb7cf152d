/*
 * Splits the product name into two spans and draws the SVG logo into images. Drawing by path goes
 * through loadLogo, then the overload that takes a renderer. Nothing is cached, so each call by
 * path parses the document again.
 */
#include "ui/brand.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace kx {

QString productNameHead() {
    const QString name = QString::fromUtf8(productName);
    // left() takes a negative length as the whole string, hence the floor at zero. Eight letters
    // split into six here and two in the tail.
    return name.left(std::max<qsizetype>(0, name.size() - 2));
}

QString productNameTail() {
    return QString::fromUtf8(productName).right(2);
}

std::shared_ptr<QSvgRenderer> loadLogo(const QString& path) {
    // QSvgRenderer prints a warning for a file that is not there: ask first.
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid())
        return nullptr;
    return renderer;
}

QImage renderLogo(QSvgRenderer& logo, QSize pixels) {
    if (!logo.isValid() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised memory, so pixels the logo leaves unpainted need this
    // clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    logo.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

QImage renderLogo(const QString& path, QSize pixels) {
    const std::shared_ptr<QSvgRenderer> logo = loadLogo(path);
    return logo ? renderLogo(*logo, pixels) : QImage();
}

qreal wordmarkScale(qreal available, qreal natural) {
    // The negated comparison catches NaN as well. For a usable width, 150 available over 200
    // natural gives 0.75.
    if (!(natural > 0) || !std::isfinite(natural))
        return 1;
    if (!(available > 0))
        return 0;
    return std::min(1.0, available / natural);
}

BrandInfo::BrandInfo(QObject* parent) : QObject(parent) {}

}  // namespace kx
