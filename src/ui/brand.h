// The brand as the logo draws it: the product name, split where the wordmark turns gold,
// and the square logo image from the app's resources (absent when it cannot be loaded,
// so that the drawn replacement shows).
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

inline constexpr char productName[] = "KORVANTA";
inline constexpr char logoAssetPath[] = ":/assets/images/korvanta-logo.webp";

// The product name without its last two characters, and those two (the gold span).
QString productNameHead();
QString productNameTail();

// The logo image at `path`; a null image when it is missing or not a picture.
QImage loadLogoAsset(const QString& path = QString::fromLatin1(logoAssetPath));

// The scale that fits content `natural` wide into `available`: 1 when it fits, smaller
// when it does not (never larger); 1 for a natural width that is not positive.
qreal wordmarkScale(qreal available, qreal natural);

// QML: `KxBrand.productName`, `.nameHead`, `.nameTail`, `.logoImage`, `.hasLogoImage`,
// `.fitScale(available, natural)`.
class BrandInfo : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBrand)
    QML_SINGLETON
    Q_PROPERTY(QString productName READ name CONSTANT)
    Q_PROPERTY(QString nameHead READ nameHead CONSTANT)
    Q_PROPERTY(QString nameTail READ nameTail CONSTANT)
    Q_PROPERTY(QImage logoImage READ logoImage CONSTANT)
    Q_PROPERTY(bool hasLogoImage READ hasLogoImage CONSTANT)

public:
    explicit BrandInfo(QObject* parent = nullptr);

    QString name() const { return QString::fromUtf8(productName); }
    QString nameHead() const { return productNameHead(); }
    QString nameTail() const { return productNameTail(); }
    QImage logoImage() const { return m_logo; }
    bool hasLogoImage() const { return !m_logo.isNull(); }
    Q_INVOKABLE qreal fitScale(qreal available, qreal natural) const { return wordmarkScale(available, natural); }

private:
    QImage m_logo;
};

}  // namespace kx
