// The picture itself: libmpv draws each frame into this item's framebuffer on the scene
// graph's render thread, fitting the picture inside on black. OpenGL scene graphs only.
#pragma once

#include <QQuickFramebufferObject>

#include <memory>

namespace kx {

class TextureVideoController;

// Carries libmpv's "new frame" reports from its threads to the item.
class TextureFrameSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void frameDue();
};

class TextureVideoSurface : public QQuickFramebufferObject {
    Q_OBJECT
public:
    TextureVideoSurface(std::shared_ptr<TextureVideoController> controller, QQuickItem* parent);
    ~TextureVideoSurface() override;

    Renderer* createRenderer() const override;

private:
    std::shared_ptr<TextureVideoController> m_controller;
    std::shared_ptr<TextureFrameSignal> m_frameSignal;
};

}  // namespace kx
