#include "platform/files/dialog_window.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace kx {

QQuickWindow* dialogWindow() {
    if (auto* focused = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow()))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
            return quick;
    }
    return nullptr;
}

QQmlEngine* dialogEngine(QQuickWindow* window) {
    if (QQmlEngine* engine = qmlEngine(window))
        return engine;
    for (QQuickItem* item : window->contentItem()->childItems()) {
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    }
    return nullptr;
}

}  // namespace kx
