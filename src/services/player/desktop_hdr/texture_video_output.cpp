/*
 * Makes the controller on the first attach, publishes it through the notice that the views share,
 * and then waits on it, so a view may be built before or after attaching.
 */
#include "services/player/desktop_hdr/texture_video_output.h"

#include "services/player/desktop_hdr/texture_video_controller.h"
#include "services/player/desktop_hdr/texture_video_view.h"

namespace kx {

TextureVideoOutput::TextureVideoOutput() : m_notice(std::make_shared<TextureVideoAttachNotice>()) {}

TextureVideoOutput::~TextureVideoOutput() = default;

QCoro::Task<QMap<QString, QString>> TextureVideoOutput::attach(MpvPlayer& player, std::function<void()> pausePlayer) {
    if (!m_controller) {
        m_controller = std::make_shared<TextureVideoController>(player, std::move(pausePlayer));
        // Stored before the signal goes out, because the views' slot reads the controller from the
        // notice and returns if it is null.
        m_notice->controller = m_controller;
        Q_EMIT m_notice->attached();
    }
    // Held here: the output may go while the wait runs.
    std::shared_ptr<TextureVideoController> controller = m_controller;
    QCoro::Task<> attaching = controller->attach();
    co_await std::move(attaching);
    co_return QMap<QString, QString>();
}

QQuickItem* TextureVideoOutput::build() {
    return new TextureVideoView(m_notice);
}

}  // namespace kx
