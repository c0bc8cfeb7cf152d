// The start-up steps that come before the first view: the media engine, the secure
// store, the device identity, the folder-access keeper and the restore of remembered
// folders. While one of them fails, the window shows the start-up error view with Retry
// and Quit instead of the app ending silently; Retry runs the steps again.
#pragma once

#include "app/startup_error_state.h"
#include "core/device/mac_folder_access.h"
#include "core/storage/secure_store.h"
#include "platform/async/await_at_most.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQuickView;

namespace kx {

// Declared, not included: moc cannot read the layout header, whose enum has a value
// named like a compiler macro.
class DeviceIdentity;

// What the steps made; each lives as long as the process.
struct StartupServices {
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<const DeviceIdentity> identity;
    std::shared_ptr<MacFolderAccess> folderAccess;  // null when none could be made
};

struct StartupSteps {
    static constexpr std::chrono::milliseconds restoreLimit{5000};

    std::shared_ptr<SecureStore> secureStore;
    // The folder-access keeper; the one over the application-support folder by default.
    // When it cannot be made, start-up goes on without one.
    std::function<QCoro::Task<std::shared_ptr<MacFolderAccess>>()> makeFolderAccess = macFolderAccess;
    // The restore of remembered folders; the keeper's own by default.
    std::function<QCoro::Task<QStringList>(std::shared_ptr<MacFolderAccess>)> restore;
    std::chrono::milliseconds limit = restoreLimit;

    // Runs the steps in order. The restore is waited for at most `limit`; it goes on in
    // the background after that, and its failures are ignored.
    QCoro::Task<StartupServices> run() const;
};


class AppStartup : public QObject {
    Q_OBJECT

public:
    using OnReady = std::function<void(StartupServices)>;

    static constexpr char errorViewUrl[] = "qrc:/Korvanta/app/StartupErrorView.qml";
    static constexpr char splashViewUrl[] = "qrc:/Korvanta/app/ConfigSplash.qml";

    // `quit` ends the app; it is QCoreApplication::quit unless a test gives its own.
    AppStartup(QQuickView& window, StartupSteps steps, OnReady onReady, std::function<void()> quit = {},
               QObject* parent = nullptr);

    // Runs the steps; onReady gets what they made on success. In a window shown but not
    // drawn yet, the splash and onReady wait for its first frame, at most
    // `firstFrameLatestMs`.
    void start();

    // Views to compile on the QML loader's thread while the window's first frame holds
    // this thread (a window shown but not drawn yet), so that they are ready when made.
    void setViewsToLoadAhead(QList<QUrl> views) { m_viewsAhead = std::move(views); }

    StartupErrorState& errorState() { return m_errorState; }

    static constexpr int firstFrameLatestMs = 1000;

private:
    void showError(const std::exception_ptr& error);
    void showSplash();
    void awaitFirstFrame();
    void loadViewsAhead();
    void firstFrameDrawn();

    QPointer<QQuickView> m_window;
    StartupSteps m_steps;
    OnReady m_onReady;
    std::function<void()> m_quit;
    StartupErrorState m_errorState;
    bool m_errorShown = false;
    bool m_awaitingFirstFrame = false;
    QMetaObject::Connection m_firstFrame;
    std::optional<StartupServices> m_pending;  // what the steps made, held for the first frame
    QList<QUrl> m_viewsAhead;
};

}  // namespace kx
