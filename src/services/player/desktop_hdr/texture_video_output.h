// The video output of this build: libmpv renders each frame into a texture that the scene
// graph composes like any other picture, fitted inside the view on black.
#pragma once

#include "core/player/desktop_video_output.h"

#include <memory>

namespace kx {

class TextureVideoController;

// How the picture fills its view; only "contain" (whole picture, aspect kept) exists.
enum class VideoFit { contain };

class TextureVideoOutput final : public DesktopVideoOutput {
public:
    TextureVideoOutput();
    ~TextureVideoOutput() override;

    // The first call makes the controller and waits for the renderer; later calls make
    // nothing and wait for the same. No extra libmpv options.
    QCoro::Task<QMap<QString, QString>> attach(MpvPlayer& player, std::function<void()> pausePlayer) override;
    // A black box until attached, then the picture.
    QQuickItem* build() override;
    // The texture goes with the libmpv player.
    void dispose() override {}
    QString label() const override { return {}; }
    bool reportsFailures() const override { return true; }

    VideoFit fit() const { return VideoFit::contain; }
    // None before the first attach.
    TextureVideoController* controller() const { return m_controller.get(); }

private:
    std::shared_ptr<TextureVideoController> m_controller;
    // Views built before the first attach learn of the controller through this.
    std::shared_ptr<class TextureVideoAttachNotice> m_notice;
};

}  // namespace kx
