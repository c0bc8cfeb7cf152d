// KxNearViewGate: fills a part of a page and says once that part has come near view
// (see near_view.h) in a frame of its window; `reached` stays true from then on. A
// section below the fold builds its cards only then, keeping its height meanwhile.
// `needed` reaches it at once wherever it stands: for a part that something other than
// a scroll is about to use (keyboard focus moving into it). The parts that come near in
// one frame share a budget of the UI thread's time for what they build: past it the
// others are reached in the frames after, in the order they were made (a page's first
// rows first), so no frame is held for long.
#pragma once

#include "ui/near_view.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class NearViewGate : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxNearViewGate)
    Q_PROPERTY(bool reached READ reached NOTIFY reachedChanged)
    Q_PROPERTY(bool needed READ needed WRITE setNeeded NOTIFY neededChanged)

public:
    explicit NearViewGate(QQuickItem* parent = nullptr);
    ~NearViewGate() override;

    // How many parts are near view and waiting for a frame with budget left (all windows).
    static int waitingCount();

    bool reached() const { return m_reached; }
    bool needed() const { return m_needed; }
    void setNeeded(bool needed);

signals:
    void reachedChanged();
    void neededChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch();
    void reach();
    void setWaiting(bool waiting);

    bool m_reached = false;
    bool m_waiting = false;
    bool m_needed = false;
    NearViewWatch m_watch;
};

}  // namespace kx
