#include "services/player/desktop_hdr/texture_video_direct.h"

#include "services/player/desktop_hdr/texture_renderer_slot.h"
#include "platform/media/mpv_gl_renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRenderNode>

namespace kx {

namespace {

// Lives on the render thread. The item stands at the bottom-left corner of the target the
// window draws into, where OpenGL's coordinates start: libmpv fills that corner's
// `m_pixels`, the picture fitted inside on black, top row first.
class DirectVideoNode : public QSGRenderNode {
public:
    explicit DirectVideoNode(std::shared_ptr<TextureRendererSlot> slot) : m_slot(std::move(slot)) {
        m_slot->enlist();
    }

    ~DirectVideoNode() override { m_slot->leave(); }

    void setArea(const QRectF& rect, const QSize& pixels) {
        m_rect = rect;
        m_pixels = pixels;
    }

    StateFlags changedStates() const override {
        return DepthState | StencilState | ScissorState | ColorState | BlendState | CullState | ViewportState |
               RenderTargetState;
    }

    RenderingFlags flags() const override { return BoundedRectRendering; }

    QRectF rect() const override { return m_rect; }

    void render(const RenderState*) override {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (!context || m_pixels.isEmpty())
            return;
        QOpenGLFunctions* gl = context->functions();
        GLint target = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        if (MpvGlRenderer* renderer = m_slot->renderer(context)) {
            renderer->render(target, m_pixels.width(), m_pixels.height(), true);
        } else {
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(0, 0, m_pixels.width(), m_pixels.height());
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
    }

private:
    std::shared_ptr<TextureRendererSlot> m_slot;
    QRectF m_rect;
    QSize m_pixels;
};

}  // namespace

TextureVideoDirect::TextureVideoDirect(std::shared_ptr<TextureRendererSlot> slot, QQuickItem* parent)
    : QQuickItem(parent), m_slot(std::move(slot)) {
    setFlag(ItemHasContents);
}

TextureVideoDirect::~TextureVideoDirect() = default;

QSGNode* TextureVideoDirect::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<DirectVideoNode*>(old);
    if (!node)
        node = new DirectVideoNode(m_slot);
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    node->setArea(boundingRect(), QSize(qRound(width() * scale), qRound(height() * scale)));
    // A render node draws at every frame of the window; the mark keeps that stated.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void TextureVideoDirect::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

}  // namespace kx
