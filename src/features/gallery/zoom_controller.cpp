/*
 * Clamps and stores the zoom values, emitting a change signal only when a stored value really
 * differs.
 */
#include "features/gallery/zoom_controller.h"

#include <algorithm>

namespace kx {

void ZoomController::setScale(qreal scale) {
    const qreal next = std::clamp(scale, minScale(), maxScale());
    if (qFuzzyCompare(next, m_scale))
        return;
    m_scale = next;
    emit scaleChanged();
}

void ZoomController::setMaxScale(qreal maxScale) {
    const qreal next = std::max(maxScale, minScale());
    if (qFuzzyCompare(next, m_maxScale))
        return;
    m_maxScale = next;
    emit maxScaleChanged();
    // Runs after the new maximum is stored, because setScale() clamps against it.
    setScale(m_scale);
}

void ZoomController::reset() {
    setScale(minScale());
    emit resetRequested();
}

}  // namespace kx
