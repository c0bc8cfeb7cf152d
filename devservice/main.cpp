// korvanta-devservice [--port N]: runs the stand-in service until stopped.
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
    parser.addOption(portOption);
    parser.process(app);

    devservice::DevService service;
    const quint16 port = service.listen(parser.value(portOption).toUShort());
    if (port == 0) {
        QTextStream(stderr) << "devservice: cannot listen on 127.0.0.1:" << parser.value(portOption) << "\n";
        return 1;
    }
    QTextStream(stdout) << "devservice: listening on 127.0.0.1:" << port << Qt::endl;
    return app.exec();
}
