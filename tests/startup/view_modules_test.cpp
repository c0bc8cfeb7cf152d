// The modules loaded before the first frame: each one loads, and together they cover
// what the app's views import, so that no plug-in set-up is left for the loader's thread
// to wait on while the first frame holds the engine's thread.
#include "app/view_modules.h"
#include "main.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

// Module -> one view that imports it, over every view compiled into the app.
QMap<QString, QString> importsOfTheViews() {
    static const QRegularExpression importLine(QStringLiteral("^import\\s+([A-Za-z][\\w.]*)"),
                                               QRegularExpression::MultilineOption);
    QMap<QString, QString> modules;
    QDirIterator views(QStringLiteral(":/Korvanta"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (views.hasNext()) {
        const QString path = views.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = importLine.globalMatch(text); it.hasNext();)
            modules.insert(it.next().captured(1), path);
    }
    return modules;
}

TEST(ViewModules, CoverEveryModuleTheViewsImport) {
    const QMap<QString, QString> imported = importsOfTheViews();
    ASSERT_GT(imported.size(), 1) << "no views found under :/Korvanta";
    const QStringList loaded = kx::viewModules();
    for (auto it = imported.begin(); it != imported.end(); ++it) {
        // The folder picker's modules come with the one page that opens it, and the web
        // engine with the embed view made on demand: neither may weigh on the start-up.
        if (it.key() == QLatin1String("QtQuick.Dialogs") || it.key() == QLatin1String("Qt.labs.folderlistmodel") ||
            it.key() == QLatin1String("QtWebEngine"))
            continue;
        EXPECT_TRUE(loaded.contains(it.key()))
            << it.key().toStdString() << " (imported by " << it.value().toStdString() << ") is not loaded ahead";
    }
}

TEST(ViewModules, EveryModuleLoads) {
    kx::registerQmlTypes();
    QQmlEngine engine;
    kx::prepareQmlEngine(engine);
    EXPECT_TRUE(kx::importViewModules(engine));
}

}  // namespace
