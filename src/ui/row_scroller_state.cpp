/*
 * Derives the arrows' visibility and the landing point of a step from the row's offset, extent and
 * viewport, with one signal announcing every change.
 */
#include "ui/row_scroller_state.h"

#include <algorithm>

namespace kx {

bool rowCanScrollLeft(qreal offset) {
    // The margin of 1 absorbs fractional rest positions: an offset of 0.5 still counts as the
    // start.
    return offset > 1;
}

bool rowCanScrollRight(qreal offset, qreal maxExtent) {
    return offset < maxExtent - 1;
}

qreal rowScrollTarget(qreal offset, qreal viewport, qreal maxExtent, int direction) {
    const qreal target = offset + (direction < 0 ? -1 : 1) * viewport * rowScrollStepFraction;
    // With a viewport of 400 and an extent of 900, a step right from 100 lands on 420, and a step
    // left gives -220, clamped to 0. The inner max keeps the bounds in order if the extent is
    // negative.
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

void RowScrollerState::set(qreal& slot, qreal value) {
    if (value == slot)
        return;
    slot = value;
    emit changed();
}

void RowScrollerState::setOffset(qreal offset) {
    set(m_offset, offset);
}

void RowScrollerState::setMaxExtent(qreal extent) {
    set(m_maxExtent, extent);
}

void RowScrollerState::setViewport(qreal viewport) {
    set(m_viewport, viewport);
}

void RowScrollerState::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit changed();
}

qreal RowScrollerState::stepTarget(int direction) const {
    return rowScrollTarget(m_offset, m_viewport, m_maxExtent, direction);
}

}  // namespace kx
