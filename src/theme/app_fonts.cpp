#include "theme/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace kx {

namespace {

// A font stored unpacked in the resources is handed over where it lies: loading it by
// name would copy the whole file onto the heap for the rest of the run.
int addFontInPlace(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
}

}  // namespace

bool loadAppFonts() {
    static const bool allLoaded = [] {
        const QStringList files = QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.ttf")});
        bool all = !files.isEmpty();
        for (const QString& file : files) {
            if (addFontInPlace(QStringLiteral(":/fonts/") + file) < 0)
                all = false;
        }
        return all;
    }();
    return allLoaded;
}

bool applyAppFont() {
    const bool allLoaded = loadAppFonts();
    // The files name their family "Be Vietnam Pro"; the App's family name maps onto it.
    const QStringList families = QFontDatabase::families();
    QString family = QString::fromLatin1(appFontFamily);
    if (!families.contains(family) && families.contains(QStringLiteral("Be Vietnam Pro")))
        QFont::insertSubstitution(family, QStringLiteral("Be Vietnam Pro"));
    QFont font(family);
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    return allLoaded;
}

}  // namespace kx
