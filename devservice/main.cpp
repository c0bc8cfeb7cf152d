// korvanta-devservice [--port N] [--data DIR] [--keys DIR] [--config-key SEED_FILE] [--media DIR]
// [--mirror-port N]: runs the stand-in service until stopped and prints its origin once it
// listens. With media and a mirror port, a twin serves the same media as a second mirror.
#include "devservice/account_routes.h"
#include "devservice/auth_routes.h"
#include "devservice/catalog_routes.h"
#include "devservice/config_routes.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "devservice/offline_routes.h"
#include "devservice/tuvi_routes.h"
#include "devservice/sample_data.h"
#include "devservice/subtitle_routes.h"
#include "devservice/tv_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the KORVANTA service"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any)."),
                                  QStringLiteral("port"), QStringLiteral("18443"));
    QCommandLineOption dataOption(QStringLiteral("data"),
                                  QStringLiteral("Folder of the sample data (default: the source tree's)."),
                                  QStringLiteral("dir"), devservice::sampleDataDir());
    QCommandLineOption keysOption(QStringLiteral("keys"),
                                  QStringLiteral("Folder with server.pem and server.key (without it: plain HTTP)."),
                                  QStringLiteral("dir"));
    QCommandLineOption configKeyOption(
        QStringLiteral("config-key"),
        QStringLiteral("Seed file of the configuration signing key (default: config_signing.seed.hex in the keys folder)."),
        QStringLiteral("file"));
    QCommandLineOption mediaOption(QStringLiteral("media"),
                                   QStringLiteral("Folder made by scripts/make-media; serves it under /media/."),
                                   QStringLiteral("dir"));
    QCommandLineOption mirrorPortOption(
        QStringLiteral("mirror-port"),
        QStringLiteral("Port of a twin on 127.0.0.1 that serves the same media as a second mirror (with --media)."),
        QStringLiteral("port"));
    QCommandLineOption downloadRateOption(
        QStringLiteral("download-rate"),
        QStringLiteral("Bytes per second of offline download files (default: as fast as possible)."),
        QStringLiteral("bytes"), QStringLiteral("0"));
    parser.addOptions(
        {portOption, dataOption, keysOption, configKeyOption, mediaOption, mirrorPortOption, downloadRateOption});
    parser.process(app);

    devservice::DevService service({parser.value(dataOption), parser.value(keysOption)});
    const std::shared_ptr<devservice::DevPlaySettings> play = devservice::addCatalogRoutes(service);
    devservice::addAccountRoutes(service);
    QString seedFile = parser.value(configKeyOption);
    if (seedFile.isEmpty() && parser.isSet(keysOption))
        seedFile = parser.value(keysOption) + QStringLiteral("/config_signing.seed.hex");
    QString keyError = QStringLiteral("no key given");
    std::optional<devservice::ConfigSigningKey> configKey =
        seedFile.isEmpty() ? std::nullopt : devservice::readConfigSigningKey(seedFile, &keyError);
    if (!configKey) {
        // The app refuses a configuration signed with a key it does not carry.
        QTextStream(stderr) << "devservice: configuration key: " << keyError
                            << "; signing with a throwaway key the app will not accept\n";
        configKey = devservice::makeConfigSigningKey();
    }
    devservice::addConfigRoutes(service, *configKey);
    devservice::DevAuth auth(service);
    devservice::DevTvLogin tvLogin(service, auth);
    std::optional<devservice::DevMedia> media;
    if (parser.isSet(mediaOption))
        media.emplace(service, parser.value(mediaOption));
    if (media)
        devservice::playOnMedia(*play, *media);
    devservice::DevSubtitles subtitles(service);
    devservice::playWithSubtitles(*play, subtitles);
    devservice::DevOfflineDownloads downloads(service, &subtitles);
    if (media)
        downloads.setFile(parser.value(mediaOption) + QStringLiteral("/two-audio.mkv"));
    downloads.setBytesPerSec(parser.value(downloadRateOption).toLongLong());
    devservice::DevTuviOffline tuvi(service);
    if (service.listen(parser.value(portOption).toUShort()) == 0) {
        QTextStream(stderr) << "devservice: " << service.errorString() << "\n";
        return 1;
    }
    std::unique_ptr<devservice::DevService> twin;
    std::optional<devservice::DevMedia> twinMedia;
    if (media && parser.isSet(mirrorPortOption)) {
        twin = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{parser.value(dataOption), parser.value(keysOption)});
        twinMedia.emplace(*twin, parser.value(mediaOption), media->signingKey());
        if (twin->listen(parser.value(mirrorPortOption).toUShort()) == 0) {
            QTextStream(stderr) << "devservice: mirror: " << twin->errorString() << "\n";
            return 1;
        }
        media->setTwinOrigin(twin->origin());
        service.followNetworkCut(twin.get());
        QTextStream(stderr) << "devservice: mirror twin at " << twin->origin() << "\n";
    }
    QTextStream(stdout) << service.origin() << Qt::endl;
    if (media)
        QTextStream(stderr) << "devservice: media for a day: " << media->hlsUrl(QStringLiteral("demo"), 86400) << " "
                            << media->mkvUrl(QStringLiteral("demo"), 86400) << "\n";
    return app.exec();
}
