// A layout as QML passes it (a FormFactor value) back in C++.
#pragma once

#include "core/layout/form_factor.h"

namespace kx {

// FormFactor.Tv and FormFactor.Desktop as such; anything else is the phone layout.
inline AppLayout appLayoutFromQml(int layout) {
    if (layout == int(AppLayout::tv))
        return AppLayout::tv;
    if (layout == int(AppLayout::desktop))
        return AppLayout::desktop;
    return AppLayout::phone;
}

}  // namespace kx
