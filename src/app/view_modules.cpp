#include "app/view_modules.h"

#include <QLoggingCategory>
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

}  // namespace kx
