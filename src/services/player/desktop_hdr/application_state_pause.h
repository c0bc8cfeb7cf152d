// Pauses the player when the application is hidden or suspended. Coming back does not
// resume: the viewer resumes.
#pragma once

#include <QObject>

#include <functional>

namespace kx {

class ApplicationStatePause : public QObject {
    Q_OBJECT
public:
    // Follows the application object's state.
    explicit ApplicationStatePause(std::function<void()> pausePlayer, QObject* parent = nullptr);

    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    std::function<void()> m_pausePlayer;
};

}  // namespace kx
