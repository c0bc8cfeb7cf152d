/*
 * Turns the Qt application's state changes and its approaching end into lifecycle reports for
 * observers.
 */
#include "core/realtime/app_lifecycle.h"

#include <QGuiApplication>
#include <QObject>

namespace kx {

AppLifecycleState appLifecycleStateOf(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

// Defined here because the header only forward-declares QObject, and destroying m_context needs
// the full type.
AppLifecycle::AppLifecycle() = default;
AppLifecycle::~AppLifecycle() = default;

std::shared_ptr<AppLifecycle> AppLifecycle::followingApplication() {
    auto lifecycle = std::make_shared<AppLifecycle>();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application there is nothing to follow; the object still passes on what
    // report() is given.
    if (!app)
        return lifecycle;
    lifecycle->m_context = std::make_unique<QObject>();
    // A raw pointer, since a shared one held by the connection would keep the object alive as long
    // as the application. Destroying m_context ends both connections, and being declared after
    // m_changes it goes first.
    AppLifecycle* raw = lifecycle.get();
    QObject::connect(app, &QGuiApplication::applicationStateChanged, lifecycle->m_context.get(),
                     [raw](Qt::ApplicationState state) { raw->report(appLifecycleStateOf(state)); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, lifecycle->m_context.get(),
                     [raw] { raw->report(AppLifecycleState::detached); });
    return lifecycle;
}

const Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider(
    "appLifecycleProvider", [](Ref&) { return AppLifecycle::followingApplication(); });

}  // namespace kx
