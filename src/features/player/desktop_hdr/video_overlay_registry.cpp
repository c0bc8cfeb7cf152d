#include "features/player/desktop_hdr/video_overlay_registry.h"

namespace kx {

void VideoOverlayRegistry::report(const QObject* region, const QRectF& rect, bool hidesVideo) {
    const VideoOverlayRecord next{hidesVideo, rect};
    const auto it = m_records.constFind(region);
    if (it != m_records.constEnd() && *it == next)
        return;  // a repaint at the same place costs no notification
    m_records.insert(region, next);
    Q_EMIT changed();
}

void VideoOverlayRegistry::remove(const QObject* region) {
    if (m_records.remove(region) > 0)
        Q_EMIT changed();
}

}  // namespace kx
