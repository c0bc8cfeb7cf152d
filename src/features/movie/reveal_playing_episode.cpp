/*
 * Scrolls the Flickable around an item just far enough to show the item's bottom edge, once per
 * instance. Entering a window starts the wait for a finished frame, and the frame's end leads to
 * reveal(), which measures and animates. The wait matters because positions and content height are
 * read from the laid-out scene.
 */
#include "features/movie/reveal_playing_episode.h"

#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace kx {

namespace {
constexpr int revealScrollMs = 180;

// Takes the nearest match going up, so in nested views the inner one scrolls. The test by class
// name also accepts derived types such as ListView.
QQuickItem* revealEnclosingFlickable(QQuickItem* item) {
    for (QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->inherits("QQuickFlickable"))
            return parent;
    }
    return nullptr;
}
}  // namespace

qreal revealContentY(qreal contentY, qreal viewportHeight, qreal rowBottom, qreal maxContentY) {
    const qreal needed = rowBottom - viewportHeight;
    // With contentY 100, a viewport of 400 and a row ending at 650, needed is 250 and becomes the
    // target; a maximum of 200 would cut it to 200.
    if (needed <= contentY)
        return contentY;
    return std::max(contentY, std::min(needed, maxContentY));
}

RevealPlayingEpisodeItem::RevealPlayingEpisodeItem(QQuickItem* parent) : QQuickItem(parent) {}

void RevealPlayingEpisodeItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window && !m_asked)
        waitForFrame();
}

void RevealPlayingEpisodeItem::waitForFrame() {
    QQuickWindow* shown = window();
    if (!shown)
        return;
    // Set only once a window is there, and not cleared again: moving to another window later
    // starts no second reveal.
    m_asked = true;
    m_frame = connect(shown, &QQuickWindow::afterFrameEnd, this, [this] {
        disconnect(m_frame);
        // Leave the render step before touching the scene.
        QTimer::singleShot(0, this, &RevealPlayingEpisodeItem::reveal);
    }, Qt::QueuedConnection);
    // An idle scene renders no frames, so one is requested or the signal might not come.
    shown->update();
}

void RevealPlayingEpisodeItem::reveal() {
    // Announced before the early returns, so listeners hear of it even when there is nothing to
    // scroll.
    m_revealed = true;
    emit revealedChanged();
    QQuickItem* flickable = window() ? revealEnclosingFlickable(this) : nullptr;
    if (!flickable)
        return;
    QQuickItem* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content)
        return;
    const qreal contentY = flickable->property("contentY").toReal();
    const qreal originY = flickable->property("originY").toReal();
    const qreal viewport = flickable->height();
    // The content item stands at -contentY: a point's content position is its viewport
    // position plus contentY.
    const qreal bottom = mapToItem(content, QPointF(0, height())).y();
    const qreal maxContentY =
        originY + std::max<qreal>(0, flickable->property("contentHeight").toReal() - viewport);
    const qreal target = revealContentY(contentY, viewport, bottom, maxContentY);
    if (target <= contentY)
        return;
    // Owned by the Flickable, so the scroll does not depend on this item living on.
    auto* animation = new QPropertyAnimation(flickable, "contentY", flickable);
    animation->setDuration(revealScrollMs);
    animation->setStartValue(contentY);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace kx
