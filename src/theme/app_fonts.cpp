#include "theme/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace kx {

bool applyAppFont() {
    static bool loaded = false;
    static bool allLoaded = true;
    if (!loaded) {
        loaded = true;
        const QStringList files = QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.ttf")});
        allLoaded = !files.isEmpty();
        for (const QString& file : files) {
            if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file) < 0)
                allLoaded = false;
        }
    }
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
