/*
 * Listens to the application's state changes and calls the given pause action. Without a
 * QGuiApplication instance nothing is connected.
 */
#include "services/player/desktop_hdr/application_state_pause.h"

#include <QGuiApplication>

namespace kx {

ApplicationStatePause::ApplicationStatePause(std::function<void()> pausePlayer, QObject* parent)
    : QObject(parent), m_pausePlayer(std::move(pausePlayer)) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &ApplicationStatePause::onApplicationStateChanged);
}

void ApplicationStatePause::onApplicationStateChanged(Qt::ApplicationState state) {
    // ApplicationInactive is left out, so losing focus alone doesn't stop the picture.
    if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && m_pausePlayer)
        m_pausePlayer();
}

}  // namespace kx
