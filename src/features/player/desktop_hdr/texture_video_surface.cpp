#include "features/player/desktop_hdr/texture_video_surface.h"

#include "features/player/desktop_hdr/texture_video_controller.h"
#include "platform/media/mpv_gl_renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

namespace kx {

namespace {

void* textureSurfaceProcAddress(void* context, const char* name) {
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
}

// Lives on the render thread; made when the item first draws.
class TextureSurfaceRenderer : public QQuickFramebufferObject::Renderer {
public:
    TextureSurfaceRenderer(std::shared_ptr<TextureVideoController> controller,
                           std::shared_ptr<TextureFrameSignal> frameSignal)
        : m_controller(std::move(controller)), m_frameSignal(std::move(frameSignal)) {}

    ~TextureSurfaceRenderer() override { release(); }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        if (m_renderer && m_renderer->playerDisposed())
            release();
        if (!m_renderer) {
            std::shared_ptr<TextureFrameSignal> frameSignal = m_frameSignal;
            m_renderer = m_controller->takeRenderer(textureSurfaceProcAddress, QOpenGLContext::currentContext(),
                                                    [frameSignal] { Q_EMIT frameSignal->frameDue(); });
        }
        QOpenGLFramebufferObject* target = framebufferObject();
        if (m_renderer) {
            m_renderer->render(static_cast<int>(target->handle()), target->width(), target->height(), false);
        } else {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
    }

private:
    void release() {
        if (!m_renderer)
            return;
        m_renderer.reset();
        m_controller->rendererReleased();
    }

    std::shared_ptr<TextureVideoController> m_controller;
    std::shared_ptr<TextureFrameSignal> m_frameSignal;
    std::unique_ptr<MpvGlRenderer> m_renderer;
};

}  // namespace

TextureVideoSurface::TextureVideoSurface(std::shared_ptr<TextureVideoController> controller, QQuickItem* parent)
    : QQuickFramebufferObject(parent),
      m_controller(std::move(controller)),
      // Released from whichever thread lets go last; deleted on this item's thread.
      m_frameSignal(new TextureFrameSignal, [](TextureFrameSignal* s) { s->deleteLater(); }) {
    connect(m_frameSignal.get(), &TextureFrameSignal::frameDue, this, &QQuickItem::update, Qt::QueuedConnection);
    // A view that found the renderer held by one on its way out draws again once it is
    // free: the player waits for its frames to be drawn, and nothing else would ask.
    if (m_controller)
        connect(m_controller.get(), &TextureVideoController::rendererFreed, this, &QQuickItem::update,
                Qt::QueuedConnection);
}

TextureVideoSurface::~TextureVideoSurface() = default;

QQuickFramebufferObject::Renderer* TextureVideoSurface::createRenderer() const {
    return new TextureSurfaceRenderer(m_controller, m_frameSignal);
}

}  // namespace kx
