// The brand as the logo draws it: the product name, split where the wordmark turns gold,
// and the square logo picture, an SVG document among the app's resources (drawn at
// whatever size it is shown; absent when it cannot be read, so that the drawn
// replacement shows).
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace kx {

inline constexpr char productName[] = "KORVANTA";
inline constexpr char logoAssetPath[] = ":/assets/images/korvanta-logo.svg";

// The product name without its last two characters, and those two (the gold span).
QString productNameHead();
QString productNameTail();

// The logo document at `path`, parsed; null when it is missing or not an SVG document.
std::shared_ptr<QSvgRenderer> loadLogo(const QString& path = QString::fromLatin1(logoAssetPath));

// The logo drawn edge to edge into a picture of `pixels`; a null image when the document
// cannot be read or the size is empty.
QImage renderLogo(QSvgRenderer& logo, QSize pixels);
QImage renderLogo(const QString& path, QSize pixels);

// The scale that fits content `natural` wide into `available`: 1 when it fits, smaller
// when it does not (never larger); 1 for a natural width that is not positive.
qreal wordmarkScale(qreal available, qreal natural);

// QML: `KxBrand.productName`, `.nameHead`, `.nameTail`, `.logoSource` (the logo's path),
// `.fitScale(available, natural)`.
class BrandInfo : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBrand)
    QML_SINGLETON
    Q_PROPERTY(QString productName READ name CONSTANT)
    Q_PROPERTY(QString nameHead READ nameHead CONSTANT)
    Q_PROPERTY(QString nameTail READ nameTail CONSTANT)
    Q_PROPERTY(QString logoSource READ logoSource CONSTANT)

public:
    explicit BrandInfo(QObject* parent = nullptr);

    QString name() const { return QString::fromUtf8(productName); }
    QString nameHead() const { return productNameHead(); }
    QString nameTail() const { return productNameTail(); }
    QString logoSource() const { return QString::fromLatin1(logoAssetPath); }
    Q_INVOKABLE qreal fitScale(qreal available, qreal natural) const { return wordmarkScale(available, natural); }
};

}  // namespace kx
