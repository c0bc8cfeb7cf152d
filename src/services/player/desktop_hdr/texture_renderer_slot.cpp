/*
 * Lends one renderer to the drawing sides of a view. It is taken from the controller on first use
 * and given back when the last user leaves, the slot dies or the player is disposed.
 */
#include "services/player/desktop_hdr/texture_renderer_slot.h"

#include "services/player/desktop_hdr/texture_video_controller.h"
#include "platform/media/mpv_gl_renderer.h"

#include <QOpenGLContext>

namespace kx {

namespace {

void* rendererSlotProcAddress(void* context, const char* name) {
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(context)->getProcAddress(name));
}

}  // namespace

TextureRendererSlot::TextureRendererSlot(std::shared_ptr<TextureVideoController> controller,
                                         std::shared_ptr<TextureFrameSignal> frameSignal)
    : m_controller(std::move(controller)), m_frameSignal(std::move(frameSignal)) {}

TextureRendererSlot::~TextureRendererSlot() {
    release();
}

void TextureRendererSlot::enlist() {
    ++m_users;
}

void TextureRendererSlot::leave() {
    // With two users, the first leave() only lowers the count to 1; the second frees the renderer.
    if (--m_users <= 0) {
        m_users = 0;
        release();
    }
}

MpvGlRenderer* TextureRendererSlot::renderer(QOpenGLContext* context) {
    // A renderer of a disposed player is dropped before a new one is asked for.
    if (m_renderer && m_renderer->playerDisposed())
        release();
    if (!m_renderer && m_controller && context) {
        // The callback holds its own reference, so the signal object outlives the slot if needed.
        std::shared_ptr<TextureFrameSignal> frameSignal = m_frameSignal;
        m_renderer = m_controller->takeRenderer(rendererSlotProcAddress, context,
                                                [frameSignal] { Q_EMIT frameSignal->frameDue(); });
    }
    return m_renderer.get();
}

void TextureRendererSlot::release() {
    if (!m_renderer)
        return;
    // Freed before the controller is told, so no second renderer is taken while this one exists.
    m_renderer.reset();
    m_controller->rendererReleased();
}

}  // namespace kx
