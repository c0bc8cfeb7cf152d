// The link between one libmpv player and the scene graph: it switches the player to the
// render API and hands out its one OpenGL renderer, made on the render thread the first
// time a view of it draws. Until then (or until making it failed) the player's loads wait.
#pragma once

#include "platform/media/mpv_player.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

template <typename T>
class QPromise;

namespace kx {

class MpvGlRenderer;

class TextureVideoController : public QObject {
    Q_OBJECT
public:
    TextureVideoController(MpvPlayer& player, std::function<void()> pausePlayer);
    ~TextureVideoController() override;

    // The first call writes the render-API options; every call completes once the
    // renderer exists or making it failed.
    QCoro::Task<> attach();
    // The player may be drawn: a view can make the renderer now.
    bool armed() const { return m_armed.load(); }
    bool failed() const { return m_failed.load(); }

    // Render thread, GL context current: the player's renderer, or none while not armed,
    // after a failure (printed once) or while another view holds it.
    std::unique_ptr<MpvGlRenderer> takeRenderer(void* (*getProcAddress)(void*, const char*), void* procContext,
                                                std::function<void()> onFrame);
    // Render thread: the renderer from takeRenderer is freed; another view may take one.
    void rendererReleased();

    MpvPlayer* player() const { return m_player; }
    void pausePlayer() const;

Q_SIGNALS:
    // The views may make the renderer now.
    void armedChanged();
    // Render thread: the renderer was given back; a view that drew black meanwhile may
    // take it on its next frame.
    void rendererFreed();

private:
    void settle();

    QPointer<MpvPlayer> m_player;
    MpvRenderSource m_source;
    std::function<void()> m_pausePlayer;
    std::shared_ptr<QPromise<void>> m_ready;
    QFuture<void> m_readyFuture;
    std::once_flag m_settled;
    bool m_attachStarted = false;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_taken{false};
};

}  // namespace kx
