// A view whose optional callbacks are signals: a callback is "given" when the signal has
// a handler (`onRetry: ...` in QML, or a connection). Subclasses learn of changes
// through `callbacksChanged`, once the item is complete and on every later change.
#pragma once

#include <QQuickItem>

namespace kx {

class CallbackItem : public QQuickItem {
    Q_OBJECT

public:
    using QQuickItem::QQuickItem;

    // Whether the signal with this normalised signature (e.g. "retry()") has a handler.
    bool hasHandler(const char* signature) const;

protected:
    virtual void callbacksChanged() = 0;
    bool complete() const { return m_complete; }

    void componentComplete() override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    bool m_complete = false;
};

}  // namespace kx
