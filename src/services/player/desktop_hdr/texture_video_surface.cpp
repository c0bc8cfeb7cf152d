/*
 * Lets libmpv draw into a framebuffer object on the render thread, and clears it to black while
 * the slot yields no renderer. The item itself only hands its slot on; the render-side object
 * enlists with the slot when made and leaves it when destroyed.
 */
#include "services/player/desktop_hdr/texture_video_surface.h"

#include "services/player/desktop_hdr/texture_renderer_slot.h"
#include "platform/media/mpv_gl_renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

namespace kx {

namespace {

// Lives on the render thread; made when the item first draws.
class TextureSurfaceRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit TextureSurfaceRenderer(std::shared_ptr<TextureRendererSlot> slot) : m_slot(std::move(slot)) {
        m_slot->enlist();
    }

    ~TextureSurfaceRenderer() override { m_slot->leave(); }

    // Qt asks for a new framebuffer when the item's size changes, so render() takes the size from
    // its target and keeps none.
    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override {
        QOpenGLFramebufferObject* target = framebufferObject();
        // Asked again at each draw, so a renderer that arrives later replaces the black without
        // the item being rebuilt.
        if (MpvGlRenderer* renderer = m_slot->renderer(QOpenGLContext::currentContext())) {
            renderer->render(static_cast<int>(target->handle()), target->width(), target->height(), false);
        } else {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
    }

private:
    std::shared_ptr<TextureRendererSlot> m_slot;
};

}  // namespace

TextureVideoSurface::TextureVideoSurface(std::shared_ptr<TextureRendererSlot> slot, QQuickItem* parent)
    : QQuickFramebufferObject(parent), m_slot(std::move(slot)) {}

TextureVideoSurface::~TextureVideoSurface() = default;

QQuickFramebufferObject::Renderer* TextureVideoSurface::createRenderer() const {
    return new TextureSurfaceRenderer(m_slot);
}

}  // namespace kx
