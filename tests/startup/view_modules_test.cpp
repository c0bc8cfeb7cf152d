// The modules loaded before the first frame: each one loads, and together they cover
// what the app's views import, so that no plug-in set-up is left for the loader's thread
// to wait on while the first frame holds the engine's thread.
#include "app/view_modules.h"
#include "main.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLibraryInfo>
#include <QFile>
#include <QMap>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>

#include <thread>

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
        // engine and its request guard with the embed view made on demand: neither may
        // weigh on the start-up.
        if (it.key() == QLatin1String("QtQuick.Dialogs") || it.key() == QLatin1String("Qt.labs.folderlistmodel") ||
            it.key() == QLatin1String("QtWebEngine") || it.key() == QLatin1String("KorvantaEmbedGuard"))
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

// The QML plug-in libraries this process has mapped.
QSet<QString> mappedPluginFiles() {
    const QString root = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/');
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QSet<QString> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        const QString path = at < 0 ? QString() : QString::fromUtf8(line.mid(at));
        if (path.startsWith(root) && path.endsWith(QLatin1String(".so")))
            files.insert(path);
    }
    return files;
}

// The program loads the plug-in libraries on a worker before the import; the import
// must then find every one it needs already there, the style and its templates too.
TEST(ViewModules, PreloadingOnAWorkerLeavesNoPluginLibraryForTheImport) {
    const QStringList files = kx::viewModulePluginFiles();
    for (const char* plugin : {"/QtQuick/Controls/libqtquickcontrols2plugin.so",
                               "/QtQuick/Controls/Basic/libqtquickcontrols2basicstyleplugin.so",
                               "/QtQuick/Templates/libqtquicktemplates2plugin.so", "/QtQuick/Layouts/libqquicklayoutsplugin.so",
                               "/QtQuick/Shapes/libqmlshapesplugin.so"}) {
        const QString file = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1String(plugin);
        EXPECT_TRUE(files.contains(file)) << plugin << " is not among " << files.join(u' ').toStdString();
        EXPECT_TRUE(QFile::exists(file)) << plugin;
    }
    EXPECT_EQ(files.size(), QSet<QString>(files.begin(), files.end()).size()) << "a plug-in is named twice";

    std::thread(kx::preloadViewModulePlugins).join();
    const QSet<QString> preloaded = mappedPluginFiles();
    kx::registerQmlTypes();
    QQmlEngine engine;
    kx::prepareQmlEngine(engine);
    ASSERT_TRUE(kx::importViewModules(engine));
    const QSet<QString> loadedByTheImport = mappedPluginFiles() - preloaded;
    EXPECT_TRUE(loadedByTheImport.isEmpty()) << QStringList(loadedByTheImport.begin(), loadedByTheImport.end()).join(u' ').toStdString();
}

}  // namespace
