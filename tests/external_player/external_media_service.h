// The stand-in service with its catalogue and the media of this run, over TLS, and the
// external link service that asks it as the signed-in sample user.
#pragma once

#include "core/external_player/external_link_service.h"
#include "core/network/api_client.h"
#include "devservice/catalog_routes.h"
#include "devservice/media_routes.h"
#include "devservice/play_routes.h"
#include "devservice/sample_data.h"

#include "../network/network_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

namespace kxtest {

struct ExternalMediaService {
    // Whether the service listens.
    bool start(const QString& mediaDir) {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), testTls().keysDir});
        play = devservice::addCatalogRoutes(*service);
        media = std::make_unique<devservice::DevMedia>(*service, mediaDir);
        devservice::playOnMedia(*play, *media);
        if (service->listen(0) == 0)
            return false;
        auto tokens = memoryTokenStore();
        storeAccessToken(*tokens, QStringLiteral("t1"));
        const QString origin = service->origin();
        links = std::make_shared<kx::ExternalLinkService>(std::make_shared<kx::ApiClient>(
            [origin] { return origin; }, QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/test"),
            testTransport()));
        return true;
    }

    std::unique_ptr<devservice::DevService> service;
    std::shared_ptr<devservice::DevPlaySettings> play;
    std::unique_ptr<devservice::DevMedia> media;
    std::shared_ptr<kx::ExternalLinkService> links;
};

// What ffprobe reads of a media file: its streams and format, as JSON.
inline QJsonObject probeMediaFile(const QString& ffprobe, const QString& file) {
    QProcess process;
    process.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                            QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), file});
    runUntil([&process] { return process.state() == QProcess::NotRunning; }, 60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

}  // namespace kxtest
