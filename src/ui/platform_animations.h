// Whether the platform asks apps to turn animations off (an accessibility setting). No
// platform of this build reports it, so it reads as off unless the host or a test sets it.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kx {

class PlatformAnimations : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxPlatformAnimations)
    QML_SINGLETON
    Q_PROPERTY(bool disabled READ disabled NOTIFY disabledChanged)

public:
    static PlatformAnimations& instance();
    static PlatformAnimations* create(QQmlEngine*, QJSEngine*);

    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled);

signals:
    void disabledChanged();

private:
    PlatformAnimations() = default;
    bool m_disabled = false;
};

}  // namespace kx
