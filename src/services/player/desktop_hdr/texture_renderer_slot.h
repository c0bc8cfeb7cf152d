// The one libmpv renderer of a view, shared by the view's two ways of drawing the picture
// (into its own framebuffer, or straight into the window's frame) so that switching
// between them never frees it: freeing it mid-file turns libmpv's video off.
#pragma once

#include <QObject>

#include <memory>

class QOpenGLContext;

namespace kx {

class MpvGlRenderer;
class TextureVideoController;

// Carries libmpv's "new frame" reports from its threads to the view.
class TextureFrameSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void frameDue();
};

class TextureRendererSlot {
public:
    TextureRendererSlot(std::shared_ptr<TextureVideoController> controller,
                        std::shared_ptr<TextureFrameSignal> frameSignal);
    ~TextureRendererSlot();
    TextureRendererSlot(const TextureRendererSlot&) = delete;
    TextureRendererSlot& operator=(const TextureRendererSlot&) = delete;

    // Render thread: a drawing side starts or stops using the renderer; when the last one
    // stops, the renderer is freed (GL context current) and another view may take it.
    void enlist();
    void leave();

    // Render thread, `context` current: the player's renderer, taken on first use; null
    // while the controller has none to give (the side then draws black).
    MpvGlRenderer* renderer(QOpenGLContext* context);

private:
    void release();

    std::shared_ptr<TextureVideoController> m_controller;
    std::shared_ptr<TextureFrameSignal> m_frameSignal;
    std::unique_ptr<MpvGlRenderer> m_renderer;
    int m_users = 0;
};

}  // namespace kx
