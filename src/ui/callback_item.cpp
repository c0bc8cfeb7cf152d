/*
 * Tells a subclass when its signal handlers may have changed. Connections made during creation are
 * covered by one callbacksChanged call at completion; later ones report as they happen, removals
 * through the event loop.
 */
#include "ui/callback_item.h"

#include <QMetaMethod>

namespace kx {

bool CallbackItem::hasHandler(const char* signature) const {
    const int index = metaObject()->indexOfSignal(signature);
    // An unknown signature has index -1 and counts as having no handler.
    return index >= 0 && isSignalConnected(metaObject()->method(index));
}

void CallbackItem::componentComplete() {
    QQuickItem::componentComplete();
    m_complete = true;
    callbacksChanged();
}

void CallbackItem::connectNotify(const QMetaMethod& signal) {
    QQuickItem::connectNotify(signal);
    if (m_complete)
        callbacksChanged();
}

void CallbackItem::disconnectNotify(const QMetaMethod& signal) {
    QQuickItem::disconnectNotify(signal);
    // Called while the connection is being removed: look again once it is gone.
    if (m_complete)
        QMetaObject::invokeMethod(this, [this] { callbacksChanged(); }, Qt::QueuedConnection);
}

}  // namespace kx
