/*
 * Runs a looping animation that writes a pulse value into the item; the colour is computed from
 * that value whenever it is read. Completion, visibility changes, the near-view watch and the
 * motion setting all lead to sync(), the one place that creates, pauses or resumes the animation.
 * Until the component is complete sync() does nothing, so no pulse starts on half-set properties.
 */
#include "ui/skeleton_item.h"

#include "ui/motion.h"

#include <QAbstractAnimation>
#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace kx {

QColor skeletonColorAt(qreal t) {
    // Built on the first call and shared by the later ones.
    static const QEasingCurve easeInOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return curve;
    }();
    const qreal eased = easeInOut.valueForProgress(std::clamp(t, 0.0, 1.0));
    // Channel by channel, rounded to whole 8-bit values.
    auto mix = [eased](int from, int to) { return int(std::lround(from + (to - from) * eased)); };
    return QColor(mix(qRed(skeletonFirstColor), qRed(skeletonSecondColor)),
                  mix(qGreen(skeletonFirstColor), qGreen(skeletonSecondColor)),
                  mix(qBlue(skeletonFirstColor), qBlue(skeletonSecondColor)));
}

qreal skeletonPulseAt(qint64 elapsedMs) {
    // The second remainder brings negative times into the cycle too: -100 becomes 2100, which
    // folds to about 0.09, the same as 100 ms in. On the way down, 1650 ms gives t = 1.5 and so a
    // pulse of 0.5.
    const qint64 within = ((elapsedMs % (2 * skeletonPulseMs)) + 2 * skeletonPulseMs) % (2 * skeletonPulseMs);
    const qreal t = qreal(within) / skeletonPulseMs;
    return t <= 1.0 ? t : 2.0 - t;
}

// The pulse controller: a forward-and-back cycle that never ends.
class SkeletonPulse : public QAbstractAnimation {
public:
    // The item is the parent and so deletes the animation; a loop count of -1 repeats it until it
    // is paused or stopped.
    explicit SkeletonPulse(SkeletonItem* item) : QAbstractAnimation(item), m_item(item) { setLoopCount(-1); }
    int duration() const override { return 2 * skeletonPulseMs; }

protected:
    void updateCurrentTime(int currentTime) override { m_item->setPulse(skeletonPulseAt(currentTime)); }

private:
    SkeletonItem* m_item;
};

SkeletonItem::SkeletonItem(QQuickItem* parent)
    : QQuickItem(parent), m_nearViewWatch(this, [this](bool near) {
          // Kept even before completion, when sync() returns early, so that componentComplete()
          // starts from the latest answer.
          m_nearView = near;
          sync();
      }) {
    connect(Motion::instance(), &Motion::animationsOffChanged, this, &SkeletonItem::sync);
}

SkeletonItem::~SkeletonItem() = default;

void SkeletonItem::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
}

bool SkeletonItem::pulsing() const {
    return m_controller && m_controller->state() == QAbstractAnimation::Running;
}

void SkeletonItem::setPulse(qreal pulse) {
    // The colour notifies through the same signal, so an unchanged pulse spares the bindings of
    // both.
    if (pulse == m_pulse)
        return;
    m_pulse = pulse;
    emit pulseChanged();
}

void SkeletonItem::componentComplete() {
    QQuickItem::componentComplete();
    m_complete = true;
    sync();
}

void SkeletonItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        sync();
}

void SkeletonItem::sync() {
    if (!m_complete)
        return;
    // Taken before the branches, so that pulsingChanged is emitted only when the running state
    // really turned.
    const bool wasPulsing = pulsing();
    const bool allowed = !Motion::instance()->animationsOff() && isVisible();
    // Watched while it may pulse: far from view it pauses, and the frame that brings it
    // near again (a scroll) starts it.
    m_nearViewWatch.setActive(allowed);
    const bool wanted = allowed && m_nearView;
    if (!wanted) {
        // Pausing keeps the current time, where stopping and starting would begin the cycle again:
        // paused at 1650 ms, it resumes at 0.5 on the way down. Only a running animation can be
        // paused, hence the state check.
        if (m_controller && m_controller->state() == QAbstractAnimation::Running)
            m_controller->pause();
    } else if (!m_controller) {
        m_controller = new SkeletonPulse(this);
        m_controller->start();
    } else if (m_controller->state() == QAbstractAnimation::Paused) {
        m_controller->resume();
    } else if (m_controller->state() == QAbstractAnimation::Stopped) {
        m_controller->start();
    }
    if (wasPulsing != pulsing())
        emit pulsingChanged();
}

}  // namespace kx
