// KxRevealOnFocus: a plain item that takes the focus itself (not one of the kit's
// controls, which do this on their own) is brought into view when the keys or a remote
// give it the focus: every scroll view around it scrolls just far enough to show it and
// its ring. A pointer's focus leaves the views where they are.
//
//   Item { activeFocusOnTab: true; KxRevealOnFocus { target: parent } }
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class RevealOnFocus : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxRevealOnFocus)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit RevealOnFocus(QObject* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();

private:
    void focusChanged(bool focused);

    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_watching;
};

}  // namespace kx
