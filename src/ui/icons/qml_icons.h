// The icon set for QML: `KxIcons.back` is the SVG text of the back icon, to pass to
// `KxIcon` or to any control that takes an icon.
#pragma once

#include "ui/icons/kx_icons.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class QmlIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxIcons)
    QML_SINGLETON

#define KX_ICON_PROPERTY(name) \
    Q_PROPERTY(QString name READ name CONSTANT) \
public: \
    const QString& name() const { return KxIcons::name(); } \
private:

    KX_ICON_PROPERTY(alert)
    KX_ICON_PROPERTY(back)
    KX_ICON_PROPERTY(bell)
    KX_ICON_PROPERTY(book)
    KX_ICON_PROPERTY(calendar)
    KX_ICON_PROPERTY(card)
    KX_ICON_PROPERTY(chart)
    KX_ICON_PROPERTY(check)
    KX_ICON_PROPERTY(chevronRight)
    KX_ICON_PROPERTY(close)
    KX_ICON_PROPERTY(comment)
    KX_ICON_PROPERTY(crown)
    KX_ICON_PROPERTY(download)
    KX_ICON_PROPERTY(eye)
    KX_ICON_PROPERTY(eyeOff)
    KX_ICON_PROPERTY(film)
    KX_ICON_PROPERTY(fullscreen)
    KX_ICON_PROPERTY(gem)
    KX_ICON_PROPERTY(grid)
    KX_ICON_PROPERTY(heart)
    KX_ICON_PROPERTY(handHeart)
    KX_ICON_PROPERTY(history)
    KX_ICON_PROPERTY(home)
    KX_ICON_PROPERTY(inbox)
    KX_ICON_PROPERTY(lock)
    KX_ICON_PROPERTY(openExternal)
    KX_ICON_PROPERTY(phone)
    KX_ICON_PROPERTY(play)
    KX_ICON_PROPERTY(qr)
    KX_ICON_PROPERTY(refresh)
    KX_ICON_PROPERTY(search)
    KX_ICON_PROPERTY(settings)
    KX_ICON_PROPERTY(shield)
    KX_ICON_PROPERTY(signal)
    KX_ICON_PROPERTY(spinner)
    KX_ICON_PROPERTY(thumbUp)
    KX_ICON_PROPERTY(user)
    KX_ICON_PROPERTY(wifiOff)
    KX_ICON_PROPERTY(kxScreen)
    KX_ICON_PROPERTY(trophy)
#undef KX_ICON_PROPERTY

    // Every name of the set, in its order.
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    using QObject::QObject;
    const QStringList& names() const { return KxIcons::names(); }
};

// The sign-in screens' icons for QML: `AuthIcons.lockKey`, `.chevronDown`, `.devices`.
class QmlAuthIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthIcons)
    QML_SINGLETON
    Q_PROPERTY(QString lockKey READ lockKey CONSTANT)
    Q_PROPERTY(QString chevronDown READ chevronDown CONSTANT)
    Q_PROPERTY(QString devices READ devices CONSTANT)

public:
    using QObject::QObject;
    const QString& lockKey() const { return AuthIcons::lockKey(); }
    const QString& chevronDown() const { return AuthIcons::chevronDown(); }
    const QString& devices() const { return AuthIcons::devices(); }
};

// The pagers' first-page and last-page icons for QML: `PageIcons.first`, `.last`.
class QmlPageIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PageIcons)
    QML_SINGLETON
    Q_PROPERTY(QString first READ first CONSTANT)
    Q_PROPERTY(QString last READ last CONSTANT)

public:
    using QObject::QObject;
    const QString& first() const { return PageIcons::first(); }
    const QString& last() const { return PageIcons::last(); }
};

}  // namespace kx
