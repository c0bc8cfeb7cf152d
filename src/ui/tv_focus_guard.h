// Puts focus back on an element when it has been lost on a TV: every `checkInterval`
// ms it looks at the window's focus, and when no element had focus at two checks in a
// row (0.7 to 1.4 s) it focuses the first element, in reading order, of the item that
// holds the focus without being a control (a page's plain root), else of the innermost
// item still shown around the last element that had the focus (the stack of a page
// that was closed), else of the innermost focused scope (or of the nearest scope around
// it that has one). No element has the
// focus also when a plain item holds it: the arrows do nothing there, and a screen
// reader finds nothing focused. A plain item that takes the focus while an element
// inside it had it before (a page its stack shows again once the page over it closed)
// gives it back to that element at once, without waiting for the checks. Wraps the whole app and runs only while `active` (on TV devices);
// `enabled` belongs to every Qt Quick item (input), so the switch is `active`.
//
//   KxTvFocusGuard { anchors.fill: parent; active: FormFactor.deviceKind === FormFactor.Tv; App {} }
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvFocusGuard : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTvFocusGuard)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int checkInterval READ checkInterval WRITE setCheckInterval NOTIFY checkIntervalChanged)
    // Checks in a row without an element in focus, since the last refocus or reset.
    Q_PROPERTY(int idleTicks READ idleTicks NOTIFY idleTicksChanged)

public:
    explicit TvFocusGuard(QQuickItem* parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);
    int checkInterval() const { return m_interval; }
    void setCheckInterval(int milliseconds);
    int idleTicks() const { return m_idleTicks; }
    bool timerRunning() const { return m_timer.isActive(); }

    // One check (the timer's tick).
    void check();

signals:
    void activeChanged();
    void checkIntervalChanged();
    void idleTicksChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Restarts the timer with a fresh count while active; stops it otherwise.
    void sync();
    void setIdleTicks(int ticks);
    // Remembers the element that has the focus now and the items around it.
    void noteFocus();
    // Gives the focus that `holder` holds to the element inside it that had it last.
    void restoreWithin(QQuickItem* holder);

    QTimer m_timer;
    QMetaObject::Connection m_focusWatch;
    // The items around the last element that had the focus, innermost first.
    QList<QPointer<QQuickItem>> m_lastPlace;
    // The elements that had the focus, the latest first.
    QList<QPointer<QQuickItem>> m_recent;
    bool m_active = false;
    int m_interval = 700;
    int m_idleTicks = 0;
};

}  // namespace kx
