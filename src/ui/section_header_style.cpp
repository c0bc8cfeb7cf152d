/*
 * Pure functions choose a heading row's sizes, its end and its width split; the QML singleton's
 * methods only forward to them.
 */
#include "ui/section_header_style.h"

#include "ui/layout_value.h"

#include <algorithm>

namespace kx {

SectionHeaderSizes sectionHeaderSizes(AppLayout layout) {
    switch (layout) {
    case AppLayout::phone: return {17, 13, 14};
    case AppLayout::tv: return {22, 14, 15};
    case AppLayout::desktop: return {20, 16, 17};
    }
    return {17, 13, 14};
}

SectionHeaderEnd sectionHeaderEnd(bool hasTrailing, bool hasActionLabel) {
    if (hasTrailing)
        return SectionHeaderEnd::trailing;
    return hasActionLabel ? SectionHeaderEnd::action : SectionHeaderEnd::none;
}

QPointF headingSplit(qreal available, qreal titleWidth, qreal suffixWidth) {
    // A negative width counts as 0, which keeps both clamps' bounds in order. With 100 available,
    // a title of 80 and a suffix of 50 give 80 and 20.
    const qreal room = std::max(0.0, available);
    const qreal title = std::clamp(titleWidth, 0.0, room);
    const qreal suffix = std::clamp(suffixWidth, 0.0, room - title);
    return {title, suffix};
}

SectionHeaderSizes SectionHeaderStyle::sizes(int layout) const {
    return sectionHeaderSizes(appLayoutFromQml(layout));
}

}  // namespace kx
