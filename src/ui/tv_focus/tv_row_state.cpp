/*
 * Drives the horizontal list of a section: passes the item count on to the list's model and
 * scrolls the list to a given index. The list is read through its properties by name, with offsets
 * converted so that zero is where the leading margin shows in full. scrollToIndex() returns true
 * only after a jump, which tells the base class to wait for a frame before focusing.
 */
#include "ui/tv_focus/tv_row_state.h"

#include "ui/tv_focus/tv_focus_geometry.h"
#include "ui/tv_focus/tv_focus_node.h"
#include "ui/tv_focus/tv_scroll_motion.h"

#include <cmath>

namespace kx {

TvRowState::TvRowState(QObject* parent) : TvSectionState(parent) {
    // After the section has dropped the handles past the new end.
    connect(this, &TvSectionState::itemCountChanged, this,
            [this] { m_model.setCount(itemCount(), scrolledPastItems(itemCount())); });
}

bool TvRowState::scrolledPastItems(int count) const {
    const QQuickItem* list = m_list;
    if (!list || list->width() <= 0)
        return false;
    const qreal leading = list->property("leftMargin").toReal();
    const qreal trailing = list->property("rightMargin").toReal();
    const qreal offset = list->property("contentX").toReal() - (list->property("originX").toReal() - leading);
    // Worked out from the new count, because the model has not changed yet and contentWidth still
    // describes the old rows. Three items of 200 with spacing 20 take 3 * 220 - 20 = 640, as no
    // gap follows the last one.
    const qreal itemsExtent = count > 0 ? count * (m_itemExtent + m_spacing) - m_spacing : 0;
    const qreal maxOffset = std::max<qreal>(0, itemsExtent + leading + trailing - list->width());
    // For those 640 in a list 400 wide without margins, the largest offset is 240, so an offset of
    // 500 counts as past the end.
    return offset > maxOffset + 0.5;
}

void TvRowState::setList(QQuickItem* list) {
    if (list == m_list)
        return;
    m_list = list;
    emit listChanged();
}

void TvRowState::setItemExtent(qreal extent) {
    if (extent == m_itemExtent)
        return;
    m_itemExtent = extent;
    emit layoutChanged();
}

void TvRowState::setSpacing(qreal spacing) {
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    emit layoutChanged();
}

bool TvRowState::scrollToIndex(int index) {
    QQuickItem* list = m_list;
    if (!list || !list->window() || list->width() <= 0)
        return false;
    // Offsets count from the list's start, where its leading margin shows in full.
    const qreal leading = list->property("leftMargin").toReal();
    const qreal trailing = list->property("rightMargin").toReal();
    const qreal origin = list->property("originX").toReal() - leading;
    const qreal offset = list->property("contentX").toReal() - origin;
    const qreal maxExtent = list->property("contentWidth").toReal() + leading + trailing - list->width();
    const qreal target = tvRowScrollTarget(index, offset, m_itemExtent + m_spacing, m_itemExtent, leading, maxExtent,
                                           list->width());
    if (std::abs(target - offset) < tvMinScrollStep)
        return false;
    TvFocusNode* node = existingNode(index);
    // An item that is not attached has to be built first, and a jump brings its place into view at
    // once. An attached one can take the focus while the list still glides.
    if (!node || !node->attached()) {
        tvJumpScroll(list, "contentX", origin + target);
        return true;
    }
    tvAnimateScroll(list, "contentX", origin + target);
    return false;
}

}  // namespace kx
