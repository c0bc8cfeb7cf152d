// The picture drawn by libmpv straight into the frame the window is drawing, for a view
// at the window's bottom-left corner: under a software renderer the detour through the item's own
// framebuffer (libmpv drawing it, then the window drawing it again) costs about a third
// of the player's CPU. Every frame of the window draws the picture again. OpenGL scene
// graphs only.
#pragma once

#include <QQuickItem>

#include <memory>

namespace kx {

class TextureRendererSlot;

class TextureVideoDirect : public QQuickItem {
    Q_OBJECT
public:
    TextureVideoDirect(std::shared_ptr<TextureRendererSlot> slot, QQuickItem* parent);
    ~TextureVideoDirect() override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    std::shared_ptr<TextureRendererSlot> m_slot;
};

}  // namespace kx
