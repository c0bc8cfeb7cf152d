#include "services/player/video_host_item.h"

namespace kx {

VideoHostItem::~VideoHostItem() {
    emit leaving();
}

// Qt calls this before it takes the children out of the window.
void VideoHostItem::releaseResources() {
    emit leaving();
    QQuickItem::releaseResources();
}

}  // namespace kx
