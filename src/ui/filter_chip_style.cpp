#include "ui/filter_chip_style.h"

#include "theme/palette.h"
#include "ui/layout_value.h"

namespace kx {

FilterChipLook filterChipLook(AppLayout layout, bool selected) {
    using palette::color;
    FilterChipLook look;
    switch (layout) {
    case AppLayout::phone:
        look.height = 36;
        look.radius = 18;
        look.fontSize = 13;
        look.sidePadding = 14;
        look.ringWidth = 2;
        look.ringGap = 1;
        // On phone the chip keeps a border in both states.
        look.fill = color(selected ? palette::gold : palette::surface);
        look.text = color(selected ? palette::inkOnGold : palette::textLight);
        look.border = color(selected ? palette::gold : palette::line);
        return look;
    case AppLayout::tv:
        look.height = 44;
        look.radius = 12;
        look.fontSize = 15;
        look.sidePadding = 18;
        look.ringWidth = 4;
        look.ringGap = 3;
        break;
    case AppLayout::desktop:
        look.height = 34;
        look.radius = 17;
        look.fontSize = 13;
        look.sidePadding = 14;
        look.ringWidth = 2;
        look.ringGap = 1;
        break;
    }
    look.fill = color(selected ? palette::cream : palette::surfaceHigh);
    look.text = color(selected ? palette::background : palette::textLight);
    look.border = QColor();
    return look;
}

FilterChipLook FilterChipStyle::look(int layout, bool selected) const {
    return filterChipLook(appLayoutFromQml(layout), selected);
}

}  // namespace kx
