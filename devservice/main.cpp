// korvanta-devservice [--port N] [--data DIR] [--keys DIR]: runs the stand-in service
// until stopped and prints its origin once it listens.
#include "devservice/auth_routes.h"
#include "devservice/dev_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the KORVANTA service"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any)."),
                                  QStringLiteral("port"), QStringLiteral("18443"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of the sample data."),
                                  QStringLiteral("dir"));
    QCommandLineOption keysOption(QStringLiteral("keys"),
                                  QStringLiteral("Folder with server.pem and server.key (without it: plain HTTP)."),
                                  QStringLiteral("dir"));
    parser.addOptions({portOption, dataOption, keysOption});
    parser.process(app);

    devservice::DevService service({parser.value(dataOption), parser.value(keysOption)});
    devservice::DevAuth auth(service);
    if (service.listen(parser.value(portOption).toUShort()) == 0) {
        QTextStream(stderr) << "devservice: " << service.errorString() << "\n";
        return 1;
    }
    QTextStream(stdout) << service.origin() << Qt::endl;
    return app.exec();
}
