#include "app/view_modules.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QSet>
#include <QQmlComponent>
#include <QQmlEngine>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcViewModules, "korvanta.startup")
}

QStringList viewModules() {
    return {QStringLiteral("QtQuick"),        QStringLiteral("QtQuick.Controls"), QStringLiteral("QtQuick.Controls.Basic"),
            QStringLiteral("QtQuick.Shapes"), QStringLiteral("QtQuick.Layouts"),  QStringLiteral("Korvanta")};
}

bool importViewModules(QQmlEngine& engine) {
    QByteArray source;
    for (const QString& module : viewModules())
        source += "import " + module.toLatin1() + "\n";
    source += "QtObject {}\n";
    QQmlComponent imports(&engine);
    imports.setData(source, QUrl());
    if (imports.isError()) {
        qCWarning(lcViewModules).noquote() << "view modules not loaded ahead:" << imports.errorString();
        return false;
    }
    return true;
}

QStringList viewModulePluginFiles() {
    // A module's qmldir names its plug-in ("plugin" or "optional plugin") and the modules
    // it brings in ("import", "default import", "depends"); styles it may pick instead
    // ("optional import") are left out.
    const QString importsRoot = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
    QStringList files;
    QStringList pending = viewModules();
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString module = pending.takeFirst();
        if (seen.contains(module))
            continue;
        seen.insert(module);
        const QString folder = importsRoot + QLatin1Char('/') + QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
        QFile qmldir(folder + QStringLiteral("/qmldir"));
        if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;  // not an installed module (the app's own lives in its resources)
        while (!qmldir.atEnd()) {
            const QList<QByteArray> words = qmldir.readLine().simplified().split(' ');
            const bool qualified = words.value(0) == "optional" || words.value(0) == "default";
            const QByteArray keyword = words.value(qualified ? 1 : 0);
            const QString name = QString::fromUtf8(words.value(qualified ? 2 : 1));
            if (name.isEmpty())
                continue;
            if (keyword == "plugin")
                files.append(folder + QStringLiteral("/lib") + name + QStringLiteral(".so"));
            else if ((keyword == "import" && words.value(0) != "optional") || keyword == "depends")
                pending.append(name);
        }
    }
    return files;
}

void preloadViewModulePlugins() {
    for (const QString& file : viewModulePluginFiles()) {
        // Loaded as the import would load it; the library stays for the import.
        QPluginLoader plugin(file);
        plugin.load();
    }
}

}  // namespace kx
