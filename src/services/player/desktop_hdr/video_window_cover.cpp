/*
 * Checks the item's size and corners against the window first, then walks up its parents for
 * anything that would alter or cut the picture. One failed test is enough to refuse.
 */
#include "services/player/desktop_hdr/video_window_cover.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace kx {

namespace {

// Half a pixel of slack: item positions are fractional.
bool nearPoint(const QPointF& a, const QPointF& b) {
    return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5;
}

bool drawnIntoLayer(const QQuickItem& item) {
    // Read by property name, as QQuickItem has no public C++ accessor for its layer.
    const QObject* layer = item.property("layer").value<QObject*>();
    return layer && layer->property("enabled").toBool();
}

}  // namespace

bool drawsStraightIntoWindow(const QQuickItem& item) {
    const QQuickWindow* window = item.window();
    if (!window || !item.isVisible() || item.width() <= 0 || item.height() <= 0)
        return false;
    const qreal width = item.width();
    const qreal height = item.height();
    // With a 1280x720 window and a 1280x690 item, the corners must map to (0, 720), (1280, 720)
    // and (1280, 30).
    const qreal bottom = window->height();
    if (width > window->width() + 0.5 || height > bottom + 0.5)
        return false;
    // Three corners where an unscaled, unturned item at the bottom-left corner has them.
    if (!nearPoint(item.mapToScene(QPointF(0, height)), QPointF(0, bottom)) ||
        !nearPoint(item.mapToScene(QPointF(width, height)), QPointF(width, bottom)) ||
        !nearPoint(item.mapToScene(QPointF(width, 0)), QPointF(width, bottom - height)))
        return false;
    // Shrunk by half a pixel on each side, so a clipping parent with the same edges is not refused
    // over rounding.
    const QRectF drawn = item.mapRectToScene(QRectF(0, 0, width, height)).adjusted(0.5, 0.5, -0.5, -0.5);
    for (const QQuickItem* level = &item; level; level = level->parentItem()) {
        if (level->opacity() < 1.0 || drawnIntoLayer(*level))
            return false;
        if (level != &item && level->clip() &&
            !level->mapRectToScene(QRectF(0, 0, level->width(), level->height())).contains(drawn))
            return false;
    }
    return true;
}

}  // namespace kx
