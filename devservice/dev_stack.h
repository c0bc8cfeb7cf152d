// The whole stand-in service as `korvanta-devservice` runs it: sample data, accounts,
// signed configuration, media with signed links, subtitles, offline download files and
// an optional media mirror. Tests that drive the whole app start the same stack.
#pragma once

#include "devservice/auth_routes.h"
#include "devservice/config_signing.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "devservice/offline_routes.h"
#include "devservice/play_routes.h"
#include "devservice/subtitle_routes.h"
#include "devservice/tuvi_routes.h"
#include "devservice/tv_routes.h"

#include <memory>
#include <optional>

namespace devservice {

struct DevStackOptions {
    QString dataDir;  // sample data
    QString keysDir;  // server.pem and server.key; without it plain HTTP
    ConfigSigningKey configKey;
    QString mediaDir;               // made by scripts/make-media; empty: no media
    qint64 downloadBytesPerSec = 0;  // pace of offline download files; 0: as fast as possible
};

class DevStack {
public:
    explicit DevStack(const DevStackOptions& options);
    ~DevStack();
    DevStack(const DevStack&) = delete;
    DevStack& operator=(const DevStack&) = delete;

    DevService& service() { return m_service; }
    DevAuth& auth() { return m_auth; }
    DevOfflineDownloads& downloads() { return m_downloads; }
    DevPlaySettings& play() { return *m_play; }
    // The media routes, or none without a media folder.
    DevMedia* media() { return m_media ? &*m_media : nullptr; }

    // Starts a twin on `port` that serves the same media as a second mirror and follows
    // the network switch. Needs media; false (errorString() says why) on failure.
    bool startMirror(quint16 port);
    DevService* mirror() { return m_twin.get(); }
    QString errorString() const { return m_error; }

private:
    DevStackOptions m_options;
    DevService m_service;
    std::shared_ptr<DevPlaySettings> m_play;
    DevAuth m_auth;
    DevTvLogin m_tvLogin;
    std::optional<DevMedia> m_media;
    DevSubtitles m_subtitles;
    DevOfflineDownloads m_downloads;
    DevTuviOffline m_tuvi;
    std::unique_ptr<DevService> m_twin;
    std::optional<DevMedia> m_twinMedia;
    QString m_error;
};

}  // namespace devservice
