// Keyboard and pointer input for view tests, sent the way the window system delivers
// it (through the application, so app-wide event filters see it too).
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <functional>

namespace kxtest {

// Makes the window the active one, as keyboard focus needs; false if it did not become so.
inline bool activate(QWindow& window) {
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window);
}

// One key press (with its release unless it is an auto-repeat of a held key).
inline void pressKey(QWindow* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &press);
    if (!autoRepeat) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), false);
        QCoreApplication::sendEvent(window, &release);
    }
}

// The first visible item anywhere in the window, overlays included (where dialogs and
// popups live), that `wanted` accepts; none when there is none.
inline QQuickItem* visibleInWindow(QQuickWindow& window, const std::function<bool(QQuickItem*)>& wanted) {
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->isVisible() && wanted(item))
            return item;
        pending += item->childItems();
    }
    return nullptr;
}

// The first visible item of that object name.
inline QQuickItem* visibleInWindow(QQuickWindow& window, const QString& name) {
    return visibleInWindow(window, [&name](QQuickItem* item) { return item->objectName() == name; });
}

// The item's Accessible attached object, or null where the view made none: looking never
// adds one.
inline const QObject* accessibleAttached(const QQuickItem* item) {
    for (const QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

// An item's accessible name as a screen reader reads it; empty when it has none.
inline QString accessibleName(const QQuickItem* item) {
    const QObject* attached = accessibleAttached(item);
    return attached ? attached->property("name").toString() : QString();
}

// The role a screen reader is told (QAccessible::Role), or NoRole without one.
inline int accessibleRole(const QQuickItem* item) {
    const QObject* attached = accessibleAttached(item);
    return attached ? attached->property("role").toInt() : 0;
}


inline QPoint centreOf(const QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Positioners lay out at the next frame: until then a newly shown item can sit on top of
// the one aimed at. Under load that frame can come after the click, so wait for it.
inline void waitForLayout(QWindow* window) {
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
        QQuickTest::qWaitForPolish(quickWindow, 10000);
}

inline void clickItem(QWindow* window, const QQuickItem* item) {
    waitForLayout(window);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

// An attached property of an item, such as "Accessible.name".
inline QVariant attached(QQuickItem* item, const char* name) {
    return QQmlProperty(item, QString::fromLatin1(name), qmlContext(item)).read();
}


}  // namespace kxtest
