#include "ui/brand.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace kx {

QString productNameHead() {
    const QString name = QString::fromUtf8(productName);
    return name.left(std::max<qsizetype>(0, name.size() - 2));
}

QString productNameTail() {
    return QString::fromUtf8(productName).right(2);
}

QImage loadLogoAsset(const QString& path) {
    if (!QFile::exists(path))
        return {};
    return QImage(path);
}

qreal wordmarkScale(qreal available, qreal natural) {
    if (!(natural > 0) || !std::isfinite(natural))
        return 1;
    if (!(available > 0))
        return 0;
    return std::min(1.0, available / natural);
}

BrandInfo::BrandInfo(QObject* parent) : QObject(parent), m_logo(loadLogoAsset()) {}

}  // namespace kx
