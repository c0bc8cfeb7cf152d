// Pull-to-refresh over a Flickable (KxPullToRefresh): pulling the content down past its
// top by `threshold` and letting go runs `refresh`; the indicator then keeps turning
// while `busy` holds (bind it to the reload's loading flag). No new pull starts while one
// is refreshing.
//
//   KxPullToRefresh { flickable: list; busy: state.loading; onRefresh: state.reload() }
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class PullToRefreshItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxPullToRefreshItem)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY busyChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY changed)
    // How far the content is pulled below its top, 0 when it is not.
    Q_PROPERTY(qreal pull READ pull NOTIFY changed)
    // pull / threshold within 0..1.
    Q_PROPERTY(qreal progress READ progress NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit PullToRefreshItem(QQuickItem* parent = nullptr);

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    qreal pull() const { return m_pull; }
    qreal progress() const;
    bool refreshing() const { return m_refreshing; }

    // The content's offset below its top edge (negative when pulled down).
    Q_INVOKABLE void track(qreal offsetFromTop);
    // The finger or pointer let go.
    Q_INVOKABLE void release();

signals:
    void busyChanged();
    void changed();
    void refresh();

private:
    bool m_busy = false;
    qreal m_threshold = 80;
    qreal m_pull = 0;
    bool m_refreshing = false;
};

}  // namespace kx
