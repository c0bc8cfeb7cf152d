/*
 * Shows black until the controller is known and armed, then makes two child items that can draw
 * the picture, one through a framebuffer and one straight into the window's frame. Before each
 * frame of the window the view chooses which of the two is visible, and updates go to that one.
 * Player properties drive the screen-awake lock along a separate path, which needs no surface.
 */
#include "services/player/desktop_hdr/texture_video_view.h"

#include "services/player/desktop_hdr/application_state_pause.h"
#include "services/player/desktop_hdr/texture_renderer_slot.h"
#include "services/player/desktop_hdr/texture_video_controller.h"
#include "services/player/desktop_hdr/texture_video_direct.h"
#include "services/player/desktop_hdr/texture_video_surface.h"
#include "services/player/desktop_hdr/video_window_cover.h"
#include "services/player/desktop_hdr/window_full_screen.h"
#include "platform/media/mpv_player.h"
#include "platform/power/screen_saver_inhibitor.h"

#include <QQuickWindow>
#include <QSGRectangleNode>

namespace kx {

TextureVideoView::TextureVideoView(std::shared_ptr<TextureVideoAttachNotice> notice, QQuickItem* parent)
    : QQuickItem(parent), m_notice(std::move(notice)) {
    setFlag(ItemHasContents);
    setObjectName(QStringLiteral("video-view"));
    if (m_notice->controller)
        adoptController();
    else
        connect(m_notice.get(), &TextureVideoAttachNotice::attached, this, &TextureVideoView::adoptController);
}

TextureVideoView::~TextureVideoView() = default;

// Runs from the constructor or from the notice's signal, whichever finds the controller first; the
// guard makes a repeated signal harmless, so nothing is connected twice.
void TextureVideoView::adoptController() {
    if (m_controller || !m_notice->controller)
        return;
    m_controller = m_notice->controller;
    // The pause callback holds the controller weakly, so a copy of it does not keep the controller
    // alive.
    std::weak_ptr<TextureVideoController> weak = m_controller;
    const auto pausePlayer = [weak] {
        if (const std::shared_ptr<TextureVideoController> controller = weak.lock())
            controller->pausePlayer();
    };
    m_statePause = std::make_unique<ApplicationStatePause>(pausePlayer);
    // Must exist before the player's signals are connected, since onPlayerProperty uses it without
    // a check.
    m_wakeLock = std::make_unique<ScreenSaverInhibitor>(QStringLiteral("Đang phát video"));
    if (MpvPlayer* player = m_controller->player()) {
        connect(player, &MpvPlayer::propertyChanged, this, &TextureVideoView::onPlayerProperty);
        // A disposed player's renderer is let go at the next frame.
        connect(player, &MpvPlayer::disposed, this, [this] {
            // With the pause flag set, a later "idle-active" change alone cannot take the lock
            // again.
            m_paused = true;
            m_wakeLock->setInhibited(false);
            updatePicture();
        });
    }
    connect(m_controller.get(), &TextureVideoController::armedChanged, this, &TextureVideoView::makeSurfaceWhenArmed);
    // Arming may have happened before the connection above, in which case no signal would come;
    // the check on m_surface keeps the two paths from making the items twice.
    makeSurfaceWhenArmed();
}

void TextureVideoView::makeSurfaceWhenArmed() {
    if (m_surface || !m_controller || !m_controller->armed())
        return;
    // libmpv draws through OpenGL only; any other scene graph keeps the black box.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    // Released from whichever thread lets go last; deleted on this item's thread.
    m_frameSignal.reset(new TextureFrameSignal, [](TextureFrameSignal* s) { s->deleteLater(); });
    // Queued, so updatePicture touches the items on the view's own thread, whichever thread emits.
    connect(m_frameSignal.get(), &TextureFrameSignal::frameDue, this, &TextureVideoView::updatePicture,
            Qt::QueuedConnection);
    // A view that found the renderer held by one on its way out draws again once it is
    // free: the player waits for its frames to be drawn, and nothing else would ask.
    connect(m_controller.get(), &TextureVideoController::rendererFreed, this, &TextureVideoView::updatePicture,
            Qt::QueuedConnection);
    // Both items share one slot, so they reach the player's renderer through the same object when
    // the view switches between them.
    auto slot = std::make_shared<TextureRendererSlot>(m_controller, m_frameSignal);
    m_surface = new TextureVideoSurface(slot, this);
    m_surface->setObjectName(QStringLiteral("video-surface"));
    m_surface->setSize(size());
    m_direct = new TextureVideoDirect(slot, this);
    m_direct->setObjectName(QStringLiteral("video-direct"));
    m_direct->setSize(size());
    // Hidden at first to agree with m_drawsDirect, which starts false; chooseDrawing acts only on
    // a change and would not correct a mismatch.
    m_direct->setVisible(false);
    // The view may have entered its window before the surface existed, when followWindow connected
    // nothing.
    followWindow(window());
    update();
    Q_EMIT showsPictureChanged();
}

void TextureVideoView::followWindow(QQuickWindow* window) {
    // Dropping the old link first keeps a view that moves between windows from being driven by
    // both.
    disconnect(m_frameLink);
    if (window && m_surface)
        m_frameLink = connect(window, &QQuickWindow::afterAnimating, this, &TextureVideoView::chooseDrawing);
}

// Runs on the GUI thread before the scene graph is synchronized, so a switch of items already
// counts for the frame about to be drawn.
void TextureVideoView::chooseDrawing() {
    if (!m_surface)
        return;
    const bool direct = drawsStraightIntoWindow(*this);
    if (direct == m_drawsDirect)
        return;
    m_drawsDirect = direct;
    m_direct->setVisible(direct);
    m_surface->setVisible(!direct);
    updatePicture();
}

void TextureVideoView::updatePicture() {
    if (m_drawsDirect)
        m_direct->update();
    else if (m_surface)
        m_surface->update();
}

// An invalid value counts as paused or idle, so an unknown state does not hold the screen awake.
// Both flags start true: "pause" turning false changes nothing until "idle-active" is false too.
void TextureVideoView::onPlayerProperty(const QString& name, const QVariant& value) {
    if (name == QStringLiteral("pause"))
        m_paused = !value.isValid() || value.toBool();
    else if (name == QStringLiteral("idle-active"))
        m_idle = !value.isValid() || value.toBool();
    else
        return;
    m_wakeLock->setInhibited(!m_paused && !m_idle);
}

bool TextureVideoView::keepsScreenAwake() const {
    return m_wakeLock && m_wakeLock->inhibited();
}

void TextureVideoView::enterFullScreen() {
    QWindowFullScreen(window()).enter();
}

void TextureVideoView::leaveFullScreen() {
    QWindowFullScreen(window()).leave();
}

QSGNode* TextureVideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // Either way of drawing the picture sets every pixel of the view: black under it would
    // only be painted over.
    if (m_surface) {
        // The scene graph leaves deleting the old node to the item when null is returned.
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGRectangleNode*>(old);
    if (!node) {
        node = window()->createRectangleNode();
        node->setColor(Qt::black);
    }
    node->setRect(boundingRect());
    return node;
}

void TextureVideoView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_surface) {
        // The children have no anchors, so their size has to be copied here.
        m_surface->setSize(newGeometry.size());
        m_direct->setSize(newGeometry.size());
    }
    update();
}

void TextureVideoView::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // A view taken off screen keeps nobody's screen awake.
    if (change == ItemSceneChange && !value.window && m_wakeLock)
        m_wakeLock->setInhibited(false);
    // Uses the new window from the change data; when it is null, followWindow only disconnects.
    if (change == ItemSceneChange)
        followWindow(value.window);
}

}  // namespace kx
