/*
 * Judges by geometry whether an item is near its window's visible area and reports when the answer
 * changes. Switching the watch or moving the item to another window runs follow, which ties check
 * to that window's frames.
 */
#include "ui/near_view.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kx {

bool isNearView(const QQuickItem& item) {
    QQuickWindow* window = item.window();
    if (!window || !window->isVisible())
        return true;
    if (item.parentItem() && !item.parentItem()->isVisible())
        return false;
    const QSizeF size = window->size();
    const qreal dx = size.width() * nearViewMargin;
    const qreal dy = size.height() * nearViewMargin;
    // A 1000 by 800 window gives an area from (-500, -400) to (1500, 1200).
    const QRectF area = QRectF(QPointF(0, 0), size).adjusted(-dx, -dy, dx, dy);
    const QRectF box(0, 0, std::max<qreal>(item.width(), 1), std::max<qreal>(item.height(), 1));
    return item.mapRectToScene(box).intersects(area);
}

NearViewWatch::NearViewWatch(QQuickItem* item, std::function<void(bool near)> changed)
    : QObject(item), m_item(item), m_changed(std::move(changed)) {
    connect(item, &QQuickItem::windowChanged, this, &NearViewWatch::follow);
}

void NearViewWatch::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    // Forgetting the last report makes a restart report again even if the answer is unchanged.
    m_reported = false;
    follow();
}

void NearViewWatch::follow() {
    disconnect(m_frames);
    QQuickWindow* window = m_item->window();
    if (!m_active || !window)
        return;
    m_frames = connect(window, &QQuickWindow::afterAnimating, this, &NearViewWatch::check);
    window->update();
}

void NearViewWatch::check() {
    const bool near = isNearView(*m_item);
    if (m_reported && near == m_near)
        return;
    // Stored before the callback, so a restart from inside it keeps its reset.
    m_reported = true;
    m_near = near;
    m_changed(near);  // may stop the watch or delete the item
}

}  // namespace kx
