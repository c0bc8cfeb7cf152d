// KORVANTA: creates the application object and the main window, then starts the App.
#include "korvanta_app.h"
#include "main_window.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QTextStream>

#include <clocale>

int main(int argc, char* argv[]) {
    QGuiApplication::setApplicationName(QStringLiteral("KORVANTA"));
    QGuiApplication::setOrganizationName(QStringLiteral("KORVANTA"));
    QGuiApplication app(argc, argv);
    // The media engine parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    QQuickView window;
    korvanta_host::setUpMainWindow(window);

    KorvantaHostContext context{&window, nullptr};
    if (korvanta_app_main(&context) != 0) {
        QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
        return 1;
    }
    window.show();
    return app.exec();
}
