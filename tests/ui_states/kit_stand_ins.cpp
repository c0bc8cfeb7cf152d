#include "kit_stand_ins.h"

#include "main.h"
#include "qml_view_fixture.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QtQml/qqml.h>

namespace kxtest {

namespace {

bool moduleHas(QQmlEngine& engine, const QString& type) {
    QQmlComponent probe(&engine);
    probe.setData(("import QtQuick\nimport Korvanta\n" + type + " {}\n").toUtf8(), QUrl());
    return probe.isReady();
}

}  // namespace

QStringList registerKitStandIns() {
    static const QStringList missing = [] {
        QStringList names;
        QQmlEngine engine;
        kx::prepareQmlEngine(engine);
        const QString folder = kxtest::besideTest(__FILE__, QStringLiteral("kit_stand_ins/")).toLocalFile();
        for (const QString& type : {QStringLiteral("KxSkeleton"), QStringLiteral("KxPosterSkeleton"),
                                    QStringLiteral("KxMovieGrid")}) {
            if (moduleHas(engine, type))
                continue;
            qmlRegisterType(QUrl::fromLocalFile(folder + type + QStringLiteral(".qml")), "Korvanta", 1, 0,
                            type.toUtf8().constData());
            names << type;
        }
        return names;
    }();
    return missing;
}

}  // namespace kxtest
