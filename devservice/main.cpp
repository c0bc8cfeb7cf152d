// korvanta-devservice [--port N] [--data DIR] [--keys DIR] [--config-key SEED_FILE] [--media DIR]
// [--mirror-port N]: runs the stand-in service until stopped and prints its origin once it
// listens. With media and a mirror port, a twin serves the same media as a second mirror.
#include "devservice/config_signing.h"
#include "devservice/dev_stack.h"
#include "devservice/sample_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

// Settles the signing key first, because the stack is built with it, then listens, then starts the
// optional twin, and only then reports the address and enters the event loop. A failure to listen
// or to start the twin ends the program with exit code 1; a missing or unreadable key does not.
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
    // Ends the program itself on --help or on an option it does not know, so nothing below runs in
    // those cases.
    parser.process(app);

    // An explicit --config-key wins; otherwise the seed is looked for in the keys folder, and with
    // neither option the name stays empty.
    QString seedFile = parser.value(configKeyOption);
    if (seedFile.isEmpty() && parser.isSet(keysOption))
        seedFile = parser.value(keysOption) + QStringLiteral("/config_signing.seed.hex");
    // This text is what gets printed when there is no seed file to read, since
    // readConfigSigningKey is then not called.
    QString keyError = QStringLiteral("no key given");
    std::optional<devservice::ConfigSigningKey> configKey =
        seedFile.isEmpty() ? std::nullopt : devservice::readConfigSigningKey(seedFile, &keyError);
    if (!configKey) {
        // The app refuses a configuration signed with a key it does not carry.
        QTextStream(stderr) << "devservice: configuration key: " << keyError
                            << "; signing with a throwaway key the app will not accept\n";
        configKey = devservice::makeConfigSigningKey();
    }
    // Dereferencing the key is valid here because the block above fills it in when reading gave
    // none. A download rate that is not a number becomes 0, the same as the default.
    devservice::DevStack stack({parser.value(dataOption), parser.value(keysOption), *configKey,
                                parser.isSet(mediaOption) ? parser.value(mediaOption) : QString(),
                                parser.value(downloadRateOption).toLongLong()});
    devservice::DevService& service = stack.service();
    // A port that is not a number or is above 65535 converts to 0, which asks for any free port. A
    // result of 0 from listen, in contrast, means failure.
    if (service.listen(parser.value(portOption).toUShort()) == 0) {
        QTextStream(stderr) << "devservice: " << service.errorString() << "\n";
        return 1;
    }
    // Without media the mirror port is ignored and no error is given.
    if (stack.media() && parser.isSet(mirrorPortOption)) {
        if (!stack.startMirror(parser.value(mirrorPortOption).toUShort())) {
            QTextStream(stderr) << "devservice: mirror: " << stack.errorString() << "\n";
            return 1;
        }
        QTextStream(stderr) << "devservice: mirror twin at " << stack.mirror()->origin() << "\n";
    }
    // The origin is the only thing written to standard output here, so a script can read it from
    // there; notes and errors go to standard error. Qt::endl flushes, without which a reader on a
    // pipe could wait for as long as the event loop runs. By this point the twin, if asked for,
    // has started as well.
    QTextStream(stdout) << service.origin() << Qt::endl;
    if (const devservice::DevMedia* media = stack.media())
        QTextStream(stderr) << "devservice: media for a day: " << media->hlsUrl(QStringLiteral("demo"), 86400) << " "
                            << media->mkvUrl(QStringLiteral("demo"), 86400) << "\n";
    return app.exec();
}
