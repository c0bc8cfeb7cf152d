// libmpv's OpenGL renderer of one player. Made, used and freed on one render thread with
// its GL context current; the player's handle stays alive until it is freed.
#pragma once

#include "platform/media/mpv_player.h"

#include <functional>
#include <memory>

struct mpv_render_context;

namespace kx {

class MpvGlRenderer {
public:
    using ProcAddress = void* (*)(void* context, const char* name);

    // `onFrame` is called on libmpv's threads whenever a new frame is due. Throws MpvError,
    // also when the player is disposed already.
    MpvGlRenderer(MpvRenderSource source, ProcAddress getProcAddress, void* procContext, std::function<void()> onFrame);
    ~MpvGlRenderer();
    MpvGlRenderer(const MpvGlRenderer&) = delete;
    MpvGlRenderer& operator=(const MpvGlRenderer&) = delete;

    // The player was disposed: free this renderer soon.
    bool playerDisposed() const;
    // Draws the current frame into OpenGL framebuffer `fbo`, the picture fitted inside;
    // true when it was a new frame.
    bool render(int fbo, int width, int height, bool flipY);

    // Renderers made in this process so far.
    static int made();

private:
    struct Callback;
    MpvRenderSource m_source;
    ::mpv_render_context* m_context = nullptr;
    std::unique_ptr<Callback> m_callback;
};

}  // namespace kx
