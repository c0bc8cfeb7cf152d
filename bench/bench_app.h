// The application objects of the view benchmarks, toolkit prepared as the app prepares
// it: offscreen and drawn by the software renderer (so frame times do not depend on the
// machine's GPU), or drawn as the app draws, by OpenGL in a window on the display.
#pragma once

#include "main.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <cstdlib>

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

enum class BenchRenderer { software, openGl };

// Draws with `fallback` unless KX_BENCH_RENDERER says "software" or "opengl". OpenGL takes
// the display of DISPLAY (run under Xvfb, as the whole-app benchmarks do) and Qt's own
// choice of render loop (QSG_RENDER_LOOP still applies), like the app's window. There the
// platform's idle pause before each frame (QT_QPA_UPDATE_IDLE_TIME, 5 ms by default) is 0
// unless set: a frame's time is then its work, not a fixed wait.
class ViewBenchApp : public QGuiApplication {
public:
    ViewBenchApp(int& argc, char** argv, BenchRenderer fallback)
        : QGuiApplication(chooseRenderer(argc, fallback), argv) {
        kx::prepareToolkit();
    }

private:
    static BenchRenderer chosen(BenchRenderer fallback) {
        const QByteArray asked = qgetenv("KX_BENCH_RENDERER").toLower();
        if (asked == "software")
            return BenchRenderer::software;
        if (asked == "opengl")
            return BenchRenderer::openGl;
        if (!asked.isEmpty())
            std::fprintf(stderr, "KX_BENCH_RENDERER is software or opengl, not %s\n", asked.constData());
        return fallback;
    }

    // Runs before the application object exists, as the platform choice must.
    static int& chooseRenderer(int& argc, BenchRenderer fallback) {
        if (chosen(fallback) == BenchRenderer::software) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            return argc;
        }
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "OpenGL needs a display: run under xvfb-run -a -s \"-screen 0 1920x1080x24\", "
                                 "or set KX_BENCH_RENDERER=software\n");
            std::exit(2);
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
            qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return argc;
    }
};

}  // namespace kxbench
