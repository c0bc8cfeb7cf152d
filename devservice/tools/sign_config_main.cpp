// korvanta-sign-config: signs a configuration payload for the stand-in service, or makes
// a new signing key.
//
//   korvanta-sign-config --key SEED_FILE [--key-id ID] --payload PAYLOAD.json [--out ENVELOPE.json]
//   korvanta-sign-config --generate FOLDER
#include "devservice/config_signing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

namespace {

int fail(const QString& message) {
    QTextStream(stderr) << "korvanta-sign-config: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Signs a KORVANTA configuration payload (Ed25519)"));
    parser.addHelpOption();
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Seed file (64 hex characters)."), QStringLiteral("file"));
    const QCommandLineOption keyIdOption(QStringLiteral("key-id"), QStringLiteral("Key id (default: derived from the public key)."),
                                         QStringLiteral("id"));
    const QCommandLineOption payloadOption(QStringLiteral("payload"), QStringLiteral("Payload JSON file."), QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Envelope file (default: standard output)."),
                                       QStringLiteral("file"));
    const QCommandLineOption generateOption(QStringLiteral("generate"), QStringLiteral("Write a new key pair into a folder."),
                                            QStringLiteral("folder"));
    parser.addOptions({keyOption, keyIdOption, payloadOption, outOption, generateOption});
    parser.process(app);

    QString error;
    if (parser.isSet(generateOption)) {
        const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
        if (!devservice::writeConfigSigningKey(parser.value(generateOption), key, &error))
            return fail(error);
        QTextStream(stdout) << key.keyId << "\n";
        return 0;
    }

    if (!parser.isSet(keyOption) || !parser.isSet(payloadOption))
        return fail(QStringLiteral("--key and --payload are needed (or --generate)"));
    std::optional<devservice::ConfigSigningKey> key = devservice::readConfigSigningKey(parser.value(keyOption), &error);
    if (!key)
        return fail(error);
    if (parser.isSet(keyIdOption))
        key->keyId = parser.value(keyIdOption);

    QFile payloadFile(parser.value(payloadOption));
    if (!payloadFile.open(QIODevice::ReadOnly))
        return fail(payloadFile.fileName() + QStringLiteral(": ") + payloadFile.errorString());
    // The signature covers the file's bytes as they are, formatting included.
    const QByteArray payload = payloadFile.readAll();
    QJsonParseError parseError;
    if (!QJsonDocument::fromJson(payload, &parseError).isObject())
        return fail(payloadFile.fileName() + QStringLiteral(": not a JSON object"));

    const QByteArray envelope = devservice::signConfigEnvelope(*key, payload) + '\n';
    if (!parser.isSet(outOption)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(envelope) != envelope.size())
            return fail(QStringLiteral("cannot write the envelope"));
        return 0;
    }
    QFile out(parser.value(outOption));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(envelope) != envelope.size())
        return fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    return 0;
}
