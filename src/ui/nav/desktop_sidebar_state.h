// The desktop sidebar's texts: its spoken name, and the search field's hint (naming
// its shortcut) and spoken label.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class DesktopSidebarState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxDesktopSidebarState)
    Q_PROPERTY(QString menuLabel READ menuLabel CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(QString searchLabel READ searchLabel CONSTANT)

public:
    using QObject::QObject;

    QString menuLabel() const { return QStringLiteral("Menu"); }
    // Two spaces before the parenthesis.
    QString searchHint() const { return QStringLiteral("Tìm phim  (Ctrl+K)"); }
    QString searchLabel() const { return QStringLiteral("Tìm phim"); }
};

}  // namespace kx
