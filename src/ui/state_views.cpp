/*
 * Maps a layout, and where needed a variant or a count, to plain values for the state views. The
 * functions keep no state, so callers can ask again after each change. Both shape functions start
 * from the defaults of their struct and override only what the layout changes.
 */
#include "ui/state_views.h"

#include "theme/palette.h"

#include <algorithm>

namespace kx {

StateMessageMetrics stateMessageMetrics(AppLayout layout) {
    if (layout == AppLayout::tv) {
        // The paddings are not set here and keep their defaults, 20 and 28.
        StateMessageMetrics tv;
        tv.tile = 88;
        tv.tileRadius = 22;
        // The same share of the tile as in the default sizes, here 38.72.
        tv.icon = 88 * 0.44;
        tv.gapTitle = 16;
        tv.title = 28;
        tv.gapMessage = 12;
        tv.message = 17;
        tv.gapAction = 24;
        tv.maxWidth = 640;
        return tv;
    }
    return {};
}

StateAction stateAction(AppLayout layout, bool offered) {
    if (!offered)
        return StateAction::none;
    return layout == AppLayout::tv ? StateAction::tvButton : StateAction::outlineButton;
}

StateTone errorStateTone() {
    return {palette::color(palette::coral), palette::color(palette::errorContainer)};
}

StateTone emptyStateTone() {
    return {palette::color(palette::textMuted), palette::color(palette::surface)};
}

QString toString(KxLoadingVariant variant) {
    switch (variant) {
    case KxLoadingVariant::posterRow: return QStringLiteral("KxLoadingVariant.posterRow");
    case KxLoadingVariant::posterGrid: return QStringLiteral("KxLoadingVariant.posterGrid");
    case KxLoadingVariant::list: return QStringLiteral("KxLoadingVariant.list");
    }
    // Only a value outside the named variants gets here, and it yields a null string.
    return {};
}

LoadingShape loadingShape(KxLoadingVariant variant, std::optional<int> count, AppLayout layout) {
    LoadingShape shape;
    switch (variant) {
    // The default replaces only a missing count; a given 0 stays 0 and shows no items.
    case KxLoadingVariant::posterRow: shape.count = count.value_or(4); break;
    case KxLoadingVariant::posterGrid: shape.count = count.value_or(12); break;
    case KxLoadingVariant::list: shape.count = count.value_or(5); break;
    }
    // A negative count, such as -3, becomes 0.
    shape.count = std::max(0, shape.count);
    const bool phone = layout == AppLayout::phone;
    shape.sidePadding = phone ? 16 : 0;
    shape.posterWidth = layout == AppLayout::tv ? 180 : 112;
    // Other layouts keep 0 columns, which leaves the number to the grid's width.
    if (phone) {
        shape.gridColumns = 3;
        shape.gridGap = 12;
        shape.gridRowSpacing = 16;
    }
    return shape;
}

}  // namespace kx
