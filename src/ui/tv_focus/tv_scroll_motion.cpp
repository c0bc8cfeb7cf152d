/*
 * Moves a scroll property of a flickable, either animated or at once. The animation is a child of
 * the flickable and named after the property, so repeated calls for one property retarget the same
 * object while the two axes run independently.
 */
#include "ui/tv_focus/tv_scroll_motion.h"

#include "ui/motion.h"
#include "ui/tv_focus/tv_focus_geometry.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQuickItem>

namespace kx {

namespace {
QPropertyAnimation* tvScrollAnimationOf(QQuickItem* flickable, const char* property, bool create) {
    const QString name = QStringLiteral("kx-tv-scroll-") + QLatin1String(property);
    auto* animation = flickable->findChild<QPropertyAnimation*>(name, Qt::FindDirectChildrenOnly);
    if (!animation && create) {
        animation = new QPropertyAnimation(flickable, property, flickable);
        animation->setObjectName(name);
        animation->setDuration(tvScrollMs);
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        animation->setEasingCurve(easeOut);
    }
    return animation;
}
}  // namespace

void tvAnimateScroll(QQuickItem* flickable, const char* property, double to) {
    if (!flickable)
        return;
    if (Motion::instance()->animationsOff()) {
        tvJumpScroll(flickable, property, to);
        return;
    }
    QPropertyAnimation* animation = tvScrollAnimationOf(flickable, property, true);
    animation->stop();
    // Starting from the present value avoids a leap: a scroll stopped at 120 on its way to 200 and
    // sent to 400 runs from 120 to 400.
    animation->setStartValue(flickable->property(property));
    animation->setEndValue(to);
    animation->start();
}

void tvJumpScroll(QQuickItem* flickable, const char* property, double to) {
    if (!flickable)
        return;
    // No animation is created just to jump, but a running one has to stop or its next step would
    // overwrite the new value.
    if (QPropertyAnimation* animation = tvScrollAnimationOf(flickable, property, false))
        animation->stop();
    flickable->setProperty(property, to);
}

}  // namespace kx
