/*
 * Prepares an mpv player for drawing into a texture and hands out its renderer, one at a time.
 * attach() writes the video properties, arms the controller and waits; takeRenderer() then creates
 * the renderer and ends that wait. The wait also ends on failure, on player disposal and on
 * destruction, so callers aren't left hanging.
 */
#include "services/player/desktop_hdr/texture_video_controller.h"

#include "platform/log/throttled_log.h"
#include "platform/media/mpv_gl_renderer.h"

#include <QCoro/QCoroFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>

namespace kx {

TextureVideoController::TextureVideoController(MpvPlayer& player, std::function<void()> pausePlayer)
    : m_player(&player),
      m_source(player.renderSource()),
      m_pausePlayer(std::move(pausePlayer)),
      m_ready(std::make_shared<QPromise<void>>()) {
    m_ready->start();
    m_readyFuture = m_ready->future();
    // A player disposed before any view drew it has nothing left to wait for.
    connect(&player, &MpvPlayer::disposed, this, [this] { settle(); });
}

TextureVideoController::~TextureVideoController() {
    settle();
}

QCoro::Task<> TextureVideoController::attach() {
    QPointer<TextureVideoController> self(this);
    if (m_attachStarted) {
        // Later callers share the first caller's wait. The local future stays usable even if the
        // controller is destroyed meanwhile.
        QFuture<void> waiting = m_readyFuture;
        co_await waiting;
        co_return;
    }
    m_attachStarted = true;
    // vo=libmpv makes mpv deliver frames through its render API instead of opening a window of its
    // own.
    const QList<QPair<QString, QString>> properties = {{QStringLiteral("vo"), QStringLiteral("libmpv")},
                                                       {QStringLiteral("hwdec"), QStringLiteral("auto")},
                                                       {QStringLiteral("vid"), QStringLiteral("auto")}};
    for (const auto& [name, value] : properties) {
        // Checked on each round, because the player may go away during the previous await.
        if (!m_player)
            co_return;
        try {
            QCoro::Task<> writing = m_player->setProperty(name, value);
            co_await std::move(writing);
        } catch (const std::exception& e) {
            logThrottled(QStringLiteral("texture-output:") + name, QStringLiteral("mpv: không đặt được ") + name +
                                                                       QStringLiteral(": ") +
                                                                       QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
    }
    // Armed only after the properties are written and before waiting: takeRenderer() refuses until
    // then, and the wait usually ends through it.
    m_armed = true;
    Q_EMIT armedChanged();
    QFuture<void> ready = m_readyFuture;
    co_await ready;
}

std::unique_ptr<MpvGlRenderer> TextureVideoController::takeRenderer(void* (*getProcAddress)(void*, const char*),
                                                                    void* procContext,
                                                                    std::function<void()> onFrame) {
    // The exchange stands last so that an earlier refusal doesn't mark the renderer as taken. Of
    // two callers at once, just one sees false and goes on.
    if (!m_armed || m_failed || m_source.isDisposed() || m_taken.exchange(true))
        return nullptr;
    try {
        auto renderer = std::make_unique<MpvGlRenderer>(m_source, getProcAddress, procContext, std::move(onFrame));
        settle();
        return renderer;
    } catch (const std::exception& e) {
        // Stays set, so creation isn't tried again.
        m_failed = true;
        const QString why = QString::fromUtf8(e.what());
        // The view stays black; the player's loads go on without a picture.
        QMetaObject::invokeMethod(
            this, [why] { logThrottled(QStringLiteral("texture-output"), QStringLiteral("mpv: ") + why); },
            Qt::QueuedConnection);
        settle();
        return nullptr;
    }
}

void TextureVideoController::rendererReleased() {
    m_taken = false;
    Q_EMIT rendererFreed();
}

void TextureVideoController::pausePlayer() const {
    if (m_pausePlayer)
        m_pausePlayer();
}

void TextureVideoController::settle() {
    // Several paths can end the wait, perhaps from different threads; call_once lets the promise
    // finish a single time.
    std::call_once(m_settled, [this] { m_ready->finish(); });
}

}  // namespace kx
