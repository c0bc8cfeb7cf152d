/*
 * Painting serves here as a signal: a changed size, flag or registry asks for a paint, the paint
 * queues a report, and the report measures the item and passes the rectangle on. A new parent or
 * window starts a fresh search for the registry.
 */
#include "features/player/desktop_hdr/video_overlay_region.h"

#include "features/player/desktop_hdr/video_overlay_registry.h"
#include "features/player/desktop_hdr/video_overlay_scope.h"

#include <QMetaObject>

namespace kx {

VideoOverlayRegion::VideoOverlayRegion(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph would skip updatePaintNode, and no report would be made.
    setFlag(ItemHasContents);
    findRegistry();
}

VideoOverlayRegion::~VideoOverlayRegion() {
    if (m_registry)
        m_registry->remove(this);
}

VideoOverlayRegistry* VideoOverlayRegion::registry() const {
    return m_registry;
}

void VideoOverlayRegion::setHidesVideo(bool hidesVideo) {
    if (m_hidesVideo == hidesVideo)
        return;
    m_hidesVideo = hidesVideo;
    Q_EMIT hidesVideoChanged();
    update();
}

void VideoOverlayRegion::findRegistry() {
    // An item without a window counts as outside any scope, so leaving the window also withdraws
    // its record.
    VideoOverlayRegistry* next = window() ? VideoOverlayScope::maybeOf(this) : nullptr;
    if (next == m_registry)
        return;
    if (m_registry)
        m_registry->remove(this);
    m_registry = next;
    update();
}

QSGNode* VideoOverlayRegion::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // Runs while the scene graph syncs; the report follows on this item's own thread.
    if (!m_reportQueued) {
        // Paints that come before the queued report runs share it; the report clears the flag
        // again.
        m_reportQueued = true;
        QMetaObject::invokeMethod(this, &VideoOverlayRegion::reportPainted, Qt::QueuedConnection);
    }
    return old;
}

void VideoOverlayRegion::reportPainted() {
    m_reportQueued = false;
    if (!m_registry || !window() || width() <= 0 || height() <= 0)
        return;
    const QPointF topLeft = mapToGlobal(QPointF(0, 0));
    m_registry->report(this, QRectF(topLeft, size()), m_hidesVideo);
}

void VideoOverlayRegion::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void VideoOverlayRegion::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        findRegistry();
}

}  // namespace kx
