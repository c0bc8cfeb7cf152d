// Stand-ins for QML types a view under test is built on but that are not in the App's
// module yet: each type the module lacks is registered under "Korvanta" from a QML file
// of the same name in a folder kept beside the test. Once the real type arrives the
// stand-in is no longer used.
#pragma once

#include "main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

namespace kxtest {

// Whether "Korvanta" has a type of that name.
inline bool qmlModuleHas(QQmlEngine& engine, const QString& type) {
    QQmlComponent probe(&engine);
    probe.setData(("import QtQuick\nimport Korvanta\n" + type + " {}\n").toUtf8(), QUrl());
    return probe.isReady();
}

// Registers `folder`/<type>.qml for each type the module lacks; answers those names.
inline QStringList registerQmlStandIns(const QString& folder, const QStringList& types) {
    QStringList missing;
    QQmlEngine engine;
    kx::prepareQmlEngine(engine);
    for (const QString& type : types) {
        if (qmlModuleHas(engine, type))
            continue;
        qmlRegisterType(QUrl::fromLocalFile(folder + u'/' + type + QStringLiteral(".qml")), "Korvanta", 1, 0,
                        type.toUtf8().constData());
        missing << type;
    }
    return missing;
}

}  // namespace kxtest
