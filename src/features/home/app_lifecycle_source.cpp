/*
 * Turns the application's state changes into `resumed`, emitted only for a change to active;
 * without a QGuiApplication at construction nothing is connected and it stays silent.
 */
#include "features/home/app_lifecycle_source.h"

#include <QGuiApplication>

namespace kx {

ApplicationActiveLifecycle::ApplicationActiveLifecycle(QObject* parent) : AppLifecycleSource(parent) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            emit resumed();
    });
}

}  // namespace kx
