// Whether libmpv may draw an item's picture straight into the frame of its window: the
// item stands at the window's bottom-left corner (where OpenGL's drawing area starts, so
// a player page under a menu bar qualifies), within the window, shown, fully opaque,
// neither scaled nor turned, not cut by a clip and not drawn into a layer. Anything else
// keeps the item's own framebuffer: drawing straight through would paint over the rest.
#pragma once

class QQuickItem;

namespace kx {

bool drawsStraightIntoWindow(const QQuickItem& item);

}  // namespace kx
