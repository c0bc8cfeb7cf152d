/*
 * Works the picture's side out from the screen: 400 gives 336.
 */
#include "features/shop/shop_item_zoom.h"

#include <algorithm>

namespace kx {

qreal shopItemZoomSide(qreal shortestSide) {
    return std::clamp(shortestSide - 64, 220.0, 480.0);
}

}  // namespace kx
