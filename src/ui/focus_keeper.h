// Keeps focus inside a dialog or panel. The keeper is a focus scope around its content;
// whenever focus leaves the content, or rests on a scope instead of an element, it goes
// back to the content's first element in reading order: after the next frame when
// focus changed, and at the latest at the next check (every `recheckInterval` ms). A
// keeper whose content has no element leaves focus where it is, and so does one while
// focus is inside another keeper (a dialog opened over this one). Tab and Shift+Tab go
// round the content's elements and never leave it, as in a modal dialog.
//
//   KxFocusKeeper { anchors.fill: parent; Column { KxPrimaryButton {...} ... } }
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kx {

class FocusKeeper : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFocusKeeper)
    Q_PROPERTY(int recheckInterval READ recheckInterval WRITE setRecheckInterval NOTIFY recheckIntervalChanged)

public:
    explicit FocusKeeper(QQuickItem* parent = nullptr);

    int recheckInterval() const { return m_timer.interval(); }
    void setRecheckInterval(int milliseconds);

    // Puts focus on the first element when it is not inside the content now.
    void ensure();
    // Runs ensure() after the next frame is drawn (without asking for a frame).
    void ensureSoon();

signals:
    void recheckIntervalChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    // Tab and Shift+Tab reach the focused control first, which would move on out of
    // the content: the keeper reads them on the window before that.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);

    QTimer m_timer;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_afterFrame;
};

}  // namespace kx
