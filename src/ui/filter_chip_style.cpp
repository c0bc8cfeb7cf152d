#include "ui/filter_chip_style.h"

#include "theme/palette.h"
#include "ui/layout_value.h"

namespace kx {

FilterChipLook filterChipLook(AppLayout layout, bool selected) {
    using palette::color;
    // Height, corner radius, font size, side padding, focus ring width and gap.
    FilterChipLook look;
    switch (layout) {
    case AppLayout::phone: look = {36, 18, 13, 14, 2, 1}; break;
    case AppLayout::tv: look = {44, 12, 15, 18, 4, 3}; break;
    case AppLayout::desktop: look = {34, 17, 13, 14, 2, 1}; break;
    }
    if (layout == AppLayout::phone) {
        // On phone the chip keeps a border in both states.
        look.fill = color(selected ? palette::gold : palette::surface);
        look.text = color(selected ? palette::inkOnGold : palette::textLight);
        look.border = color(selected ? palette::gold : palette::line);
    } else {
        look.fill = color(selected ? palette::cream : palette::surfaceHigh);
        look.text = color(selected ? palette::background : palette::textLight);
    }
    return look;
}

FilterChipLook FilterChipStyle::look(int layout, bool selected) const {
    return filterChipLook(appLayoutFromQml(layout), selected);
}

}  // namespace kx
