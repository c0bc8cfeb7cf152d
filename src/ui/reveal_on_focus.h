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

// KxRevealCover: marks `target` as floating over the pages (the mini player): an element
// the keys bring into view is scrolled clear of it while it shows.
//
//   Item { id: mini; KxRevealCover { target: mini } }
class RevealCover : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxRevealCover)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit RevealCover(QObject* parent = nullptr);
    ~RevealCover() override;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();

private:
    QPointer<QQuickItem> m_target;
};

}  // namespace kx
