// Whether the platform asked apps to turn animations off. Qt 6.4 reads no such setting
// on Linux: the root view's state sets it from the desktop portal's setting.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kx {

class Motion : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxMotion)
    QML_SINGLETON
    Q_PROPERTY(bool animationsOff READ animationsOff WRITE setAnimationsOff NOTIFY animationsOffChanged)

public:
    static Motion* instance();
    static Motion* create(QQmlEngine*, QJSEngine*);

    bool animationsOff() const { return m_animationsOff; }
    void setAnimationsOff(bool off);

signals:
    void animationsOffChanged();

private:
    Motion() = default;
    bool m_animationsOff = false;
};

}  // namespace kx
