/*
 * Follows the pull through track, and on a release at or past the threshold emits refresh and
 * stays refreshing until busy falls.
 */
#include "ui/pull_to_refresh.h"

#include <algorithm>

namespace kx {

PullToRefreshItem::PullToRefreshItem(QQuickItem* parent) : QQuickItem(parent) {}

void PullToRefreshItem::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
    // A load that no pull began also ends here, but leaves the refreshing state alone.
    if (!busy && m_refreshing) {
        m_refreshing = false;
        emit changed();
    }
}

void PullToRefreshItem::setThreshold(qreal threshold) {
    // At least 1, so that progress cannot divide by zero.
    threshold = std::max<qreal>(1, threshold);
    if (qFuzzyCompare(m_threshold, threshold))
        return;
    m_threshold = threshold;
    emit changed();
}

qreal PullToRefreshItem::progress() const {
    return std::clamp<qreal>(m_pull / m_threshold, 0, 1);
}

void PullToRefreshItem::track(qreal offsetFromTop) {
    const qreal pull = std::max<qreal>(0, -offsetFromTop);
    if (qFuzzyCompare(pull + 1, m_pull + 1))
        return;
    m_pull = pull;
    emit changed();
}

void PullToRefreshItem::release() {
    if (m_refreshing || m_pull < m_threshold)
        return;
    m_refreshing = true;
    emit changed();
    // A directly connected handler can set busy during this emit, which the check below depends
    // on.
    emit refresh();
    // An action that did not start a load ends the refresh at once.
    if (!m_busy) {
        m_refreshing = false;
        emit changed();
    }
}

}  // namespace kx
