// The stand-in service over TLS with a story of three 3 s parts ("ba-phan") and one of
// a single 12 s part ("mot-phan"), each read by the voice "lan"; and story engines on
// the real libmpv without a sound device.
#pragma once

#include "devservice/dev_service.h"
#include "features/story/audio/mpv_story_audio_engine.h"
#include "test_support.h"
#include "test_tls.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace kxtest {

class StoryAudioService {
public:
    StoryAudioService() {
        const auto story = [](const char* slug, int parts, double seconds) {
            return QJsonObject{{"slug", slug},         {"title", slug},
                               {"defaultVoice", "lan"}, {"voices", QJsonArray{"lan"}},
                               {"audioParts", parts},   {"audioPartSeconds", seconds},
                               {"parts", QJsonArray{}}, {"chapters", QJsonArray{QJsonObject{{"n", 1}, {"voices", QJsonArray{"lan"}}}}}};
        };
        const QJsonObject data{{"voices", QJsonArray{QJsonObject{{"key", "lan"}, {"name", "Lan"}}}},
                               {"stories", QJsonArray{story("ba-phan", 3, 3), story("mot-phan", 1, 12)}}};
        QFile file(m_data.path() + "/stories.json");
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the story data");
        file.write(QJsonDocument(data).toJson());
        file.close();
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{m_data.path(), testTls().keysDir});
        if (service->listen(0) == 0)
            throw std::runtime_error(service->errorString().toStdString());
    }

    // Part `index` (from 1) of chapter 1 of `slug`; a part the story lacks answers 404.
    QString partUrl(const QString& slug, int index) const {
        return service->origin() + QStringLiteral("/api/v1/stories/%1/audio/1/lan/%2.wav").arg(slug).arg(index);
    }

    // An address on a port nobody listens on.
    static QString refusedUrl() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("https://127.0.0.1:%1/x.wav").arg(port);
    }

    static std::shared_ptr<kx::MpvStoryAudioEngine> engine() {
        kx::MpvStoryAudioEngineOptions options;
        options.nullAudio = true;
        options.tlsCaFile = testTls().caPath;
        return await(kx::MpvStoryAudioEngine::create(options));
    }

    std::unique_ptr<devservice::DevService> service;

private:
    QTemporaryDir m_data;
};

}  // namespace kxtest
