#include "services/player/desktop_hdr/desktop_player_engine_factory.h"

#include "core/player/mpv_player_engine.h"
#include "services/player/desktop_hdr/desktop_hdr_platform.h"
#include "services/player/desktop_hdr/texture_video_output.h"

namespace kx {

std::unique_ptr<MpvPlayerEngine> createDesktopPlayerEngine(Ref& ref) {
    // Read for a native HDR layer; this build has none, so the texture output draws.
    const std::shared_ptr<const DesktopHdrPlatform> platform = ref.read(desktopHdrPlatformProvider);
    Q_UNUSED(platform);
    MpvPlayerEngineOptions options;
    options.output = std::make_shared<TextureVideoOutput>();
    return std::make_unique<MpvPlayerEngine>(std::move(options));
}

}  // namespace kx
