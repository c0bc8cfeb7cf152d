// Places an item (a video picture, say) inside a host item and keeps it the host's size.
#pragma once

class QQuickItem;

namespace kx {

// Moves `item` into `host` (visual parent and owner), sized to it and following its size
// from now on; the size watch on a previous host is dropped.
void fillHostWith(QQuickItem* host, QQuickItem* item);

}  // namespace kx
