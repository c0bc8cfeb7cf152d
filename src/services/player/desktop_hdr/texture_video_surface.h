// The picture itself: libmpv draws each frame into this item's framebuffer on the scene
// graph's render thread, fitting the picture inside on black. OpenGL scene graphs only.
#pragma once

#include <QQuickFramebufferObject>

#include <memory>

namespace kx {

class TextureRendererSlot;

class TextureVideoSurface : public QQuickFramebufferObject {
    Q_OBJECT
public:
    TextureVideoSurface(std::shared_ptr<TextureRendererSlot> slot, QQuickItem* parent);
    ~TextureVideoSurface() override;

    Renderer* createRenderer() const override;

private:
    std::shared_ptr<TextureRendererSlot> m_slot;
};

}  // namespace kx
