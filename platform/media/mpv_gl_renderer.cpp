/*
 * Makes a libmpv OpenGL render context on a player's handle, draws frames through it and passes
 * libmpv's frame reports to a std::function. The constructor enlists with the player's source
 * before it touches the handle, which holds back the handle's destruction, and the destructor
 * gives that up only after the context is freed.
 */
#include "platform/media/mpv_gl_renderer.h"

#include "platform/media/mpv_library.h"

#include <mpv/render_gl.h>

#include <atomic>
#include <string>

namespace kx {

namespace {

std::atomic<int> g_mpvGlRenderersMade{0};

}  // namespace

// Lives on the heap because libmpv keeps its address as the callback argument until the destructor
// clears it.
struct MpvGlRenderer::Callback {
    std::function<void()> onFrame;

    static void forward(void* self) {
        try {
            static_cast<Callback*>(self)->onFrame();
        } catch (...) {
            // Nothing may escape into libmpv's thread.
        }
    }
};

MpvGlRenderer::MpvGlRenderer(MpvRenderSource source, ProcAddress getProcAddress, void* procContext,
                             std::function<void()> onFrame)
    : m_source(std::move(source)), m_callback(std::make_unique<Callback>(Callback{std::move(onFrame)})) {
    // Refused once the player is disposed. After a success, every way out must release the
    // enlistment again.
    if (!m_source.enlistRenderer())
        throw MpvError("player disposed");
    mpv_opengl_init_params glInit{getProcAddress, procContext};
    int advanced = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const MpvApi& api = m_source.api();
    const int error = api.render_context_create(&m_context, m_source.handle(), params);
    if (error < 0) {
        m_context = nullptr;
        // A constructor that throws gets no destructor call, so the enlistment is given back here.
        m_source.releaseRenderer();
        throw MpvError(std::string("libmpv could not make an OpenGL renderer: ") + api.error_string(error));
    }
    ++g_mpvGlRenderersMade;
    api.render_context_set_update_callback(m_context, &Callback::forward, m_callback.get());
}

MpvGlRenderer::~MpvGlRenderer() {
    if (!m_context)
        return;
    const MpvApi& api = m_source.api();
    // No frame report may arrive while or after the context goes.
    api.render_context_set_update_callback(m_context, nullptr, nullptr);
    api.render_context_free(m_context);
    // Comes last: the pump may destroy the handle as soon as the count reaches zero.
    m_source.releaseRenderer();
}

bool MpvGlRenderer::playerDisposed() const {
    return m_source.isDisposed();
}

bool MpvGlRenderer::render(int fbo, int width, int height, bool flipY) {
    const MpvApi& api = m_source.api();
    // Without the frame flag the render below still draws, but repeats the picture shown before.
    const bool newFrame = (api.render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME) != 0;
    mpv_opengl_fbo target{fbo, width, height, 0};
    int flip = flipY ? 1 : 0;
    // Zero keeps the render call from waiting for the frame's display time, which would hold up
    // this thread.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    api.render_context_render(m_context, params);
    return newFrame;
}

int MpvGlRenderer::made() {
    return g_mpvGlRenderersMade.load();
}

}  // namespace kx
