// The desktop player's own pictograms, drawn like the kit's (outlines on a 24-unit grid in
// `currentColor`): `WinPlayerIcons.replay` (a turn back), `.forward` (a turn ahead) and
// `.list` (the episode list).
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class QmlWinPlayerIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WinPlayerIcons)
    QML_SINGLETON
    Q_PROPERTY(QString replay READ replay CONSTANT)
    Q_PROPERTY(QString forward READ forward CONSTANT)
    Q_PROPERTY(QString list READ list CONSTANT)

public:
    using QObject::QObject;
    static QString replay();
    static QString forward();
    static QString list();
};

}  // namespace kx
