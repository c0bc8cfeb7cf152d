// What the free HD dead-source test and benchmark share: a stand-in source whose server
// takes the playlist request and never answers, the page's two sources (that one, then a
// good stream), and the real libmpv engine for the page's provider, trusting the test CA
// and with no audio device.
#pragma once

#include "core/player/desktop_video_output.h"
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "features/free_hd/free_hd_playback.h"
#include "services/player/desktop_player_engine_provider.h"
#include "platform/provider/provider.h"
#include "test_tls.h"

#include <memory>

namespace kxtest {

// The signed HLS link of `sourceId`, whose playlist request `service` takes and never
// answers; returns the playlist's path.
inline QString scriptSilentHls(devservice::DevService& service, const QString& sourceId) {
    const QString path = QStringLiteral("/media/hls/%1/master.m3u8").arg(sourceId);
    devservice::DevReply silent;
    silent.cut = devservice::DevReply::Cut::stallBeforeAnswer;
    service.script("GET", path, silent);
    return path;
}

// Server "A" at `dead`, then server "B" at `good`, from the first.
inline kx::FreeHdPlayerArgs freeHdDeadThenGood(const QString& dead, const QString& good) {
    return {QStringLiteral("kiem-anh"),
            QStringLiteral("7"),
            QStringLiteral("Kiếm Ảnh"),
            QStringLiteral("Tập 7"),
            {kx::FreeHdSource{QStringLiteral("A"), kx::FreeHdSourceKind::m3u8, dead},
             kx::FreeHdSource{QStringLiteral("B"), kx::FreeHdSourceKind::m3u8, good}},
            0};
}

// The desktop engine factory as a test override: libmpv drawing into `output`; `made`
// points at the engine once made.
inline kx::Override realDesktopEngine(std::shared_ptr<kx::DesktopVideoOutput> output, kx::MpvPlayerEngine*& made) {
    return kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
        [output, &made](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> {
            kx::MpvPlayerEngineOptions options;
            options.output = output;
            options.nullAudio = true;
            options.tlsCaFile = testTls().caPath;
            auto engine = std::make_unique<kx::MpvPlayerEngine>(std::move(options));
            made = engine.get();
            return engine;
        });
}

}  // namespace kxtest
