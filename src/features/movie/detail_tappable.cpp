/*
 * Decides when the tappable area can take focus and be activated, and passes the base item's
 * changes on as changes of its own derived properties.
 */
#include "features/movie/detail_tappable.h"

namespace kx {

DetailTappableItem::DetailTappableItem(QQuickItem* parent) : FocusableItem(parent) {
    setActionSignal(QStringLiteral("activated"));
    // Hot and ringShown are computed on each read and store nothing, so every base signal they
    // depend on has to be forwarded, or bindings would go stale.
    connect(this, &FocusableItem::hoveredChanged, this, &DetailTappableItem::hotChanged);
    connect(this, &FocusableItem::interactionChanged, this, &DetailTappableItem::hotChanged);
    connect(this, &FocusableItem::interactionChanged, this, &DetailTappableItem::ringShownChanged);
    connect(this, &FocusableItem::focusHighlightedChanged, this, &DetailTappableItem::ringShownChanged);
}

void DetailTappableItem::setActionable(bool actionable) {
    if (actionable == m_actionable)
        return;
    m_actionable = actionable;
    emit actionableChanged();
    // Must follow the assignment, because canFocus() reads the field.
    refreshInteraction();
}

bool DetailTappableItem::canFocus() const {
    return isEnabled() && hasAction() && m_actionable;
}

bool DetailTappableItem::canActivate() const {
    return canFocus();
}

std::optional<Qt::CursorShape> DetailTappableItem::cursorShape() const {
    return canActivate() ? Qt::PointingHandCursor : Qt::ArrowCursor;
}

}  // namespace kx
