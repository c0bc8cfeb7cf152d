// The story reader's own pictograms, drawn like the kit's (outlines on a 24-unit grid in
// `currentColor`): `StoryReaderIcons.pause`, `.tune`, `.bedtime`, `.list`, `.minus`,
// `.plus`, `.textSize`, `.rewind`, `.forward`.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class QmlStoryReaderIcons : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StoryReaderIcons)
    QML_SINGLETON
    Q_PROPERTY(QString pause READ pause CONSTANT)
    Q_PROPERTY(QString tune READ tune CONSTANT)
    Q_PROPERTY(QString bedtime READ bedtime CONSTANT)
    Q_PROPERTY(QString list READ list CONSTANT)
    Q_PROPERTY(QString minus READ minus CONSTANT)
    Q_PROPERTY(QString plus READ plus CONSTANT)
    Q_PROPERTY(QString textSize READ textSize CONSTANT)
    Q_PROPERTY(QString rewind READ rewind CONSTANT)
    Q_PROPERTY(QString forward READ forward CONSTANT)

public:
    using QObject::QObject;
    static QString pause();
    static QString tune();
    static QString bedtime();
    static QString list();
    static QString minus();
    static QString plus();
    static QString textSize();
    static QString rewind();
    static QString forward();
};

}  // namespace kx
