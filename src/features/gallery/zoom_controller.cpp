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

void ZoomController::reset() {
    setScale(minScale());
    emit resetRequested();
}

}  // namespace kx
