// Small helpers for the kit's QML-facing C++ items: the layout as QML passes it, and
// property setters that signal only real changes.
#pragma once

#include "core/layout/form_factor.h"

namespace kx {

// FormFactor.Phone, .Tv or .Desktop as an AppLayout; any other number is phone.
inline AppLayout appLayoutFromInt(int layout) {
    switch (layout) {
    case int(AppLayout::tv): return AppLayout::tv;
    case int(AppLayout::desktop): return AppLayout::desktop;
    default: return AppLayout::phone;
    }
}

// Stores `value` and answers whether it differed from what was there.
template <typename T>
bool assignChanged(T& slot, const T& value) {
    if (slot == value)
        return false;
    slot = value;
    return true;
}

}  // namespace kx
