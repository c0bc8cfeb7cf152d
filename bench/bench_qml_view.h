// Loads a benchmark's QML scene, written to `folder` from a string, into a view of `size`
// prepared as the app prepares its engine. False, with QML's errors printed, on failure.
#pragma once

#include "main.h"

#include <QFile>
#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QVariantMap>

#include <cstdio>

namespace kxbench {

inline bool loadQmlScene(QQuickView& view, const QString& folder, const QString& fileName, const char* qml,
                         QSize size, const QVariantMap& properties = {}) {
    const QString path = folder + u'/' + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(qml) < 0)
        return false;
    file.close();

    kx::prepareQmlEngine(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    if (!properties.isEmpty())
        view.setInitialProperties(properties);
    view.setSource(QUrl::fromLocalFile(path));
    if (view.status() == QQuickView::Ready)
        return true;
    for (const QQmlError& error : view.errors())
        std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
    return false;
}

// The items named `name` below `root` in the item tree: the items a Repeater or a Loader
// makes are no QObject children of the scene, so findChildren misses them.
inline void collectItemsNamed(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        collectItemsNamed(child, name, found);
    }
}

inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    collectItemsNamed(root, name, found);
    return found;
}

}  // namespace kxbench
