// The application object of the view benchmarks: offscreen, drawn by the software
// renderer (so frame times do not depend on the machine's GPU), toolkit prepared as the
// app prepares it.
#pragma once

#include "main.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace kxbench {

class OffscreenSoftwareApp : public QGuiApplication {
public:
    OffscreenSoftwareApp(int& argc, char** argv) : QGuiApplication(chooseOffscreenSoftware(argc), argv) {
        kx::prepareToolkit();
    }

private:
    // Runs before the application object exists, as the platform choice must.
    static int& chooseOffscreenSoftware(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return argc;
    }
};

}  // namespace kxbench
