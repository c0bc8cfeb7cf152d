// The first start-up step that can fail on a Linux desktop: opening the secure store and
// loading the device identity from it. While that fails, the window shows the start-up
// error view with Retry and Quit instead of the app ending silently.
#pragma once

#include "app/startup_error_state.h"
#include "core/storage/secure_store.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQuickView;

namespace kx {

// Declared, not included: moc cannot read the layout header, whose enum has a value
// named like a compiler macro.
class DeviceIdentity;

class IdentityStartup : public QObject {
    Q_OBJECT

public:
    using OnReady = std::function<void(std::shared_ptr<SecureStore>, DeviceIdentity)>;

    static constexpr char errorViewUrl[] = "qrc:/Korvanta/app/StartupErrorView.qml";

    // `quit` ends the app; it is QCoreApplication::quit unless a test gives its own.
    IdentityStartup(QQuickView& window, std::shared_ptr<SecureStore> store, OnReady onReady,
                    std::function<void()> quit = {}, QObject* parent = nullptr);

    // Loads the identity once; onReady gets the store and the identity on success.
    void start();

    StartupErrorState& errorState() { return m_errorState; }

private:
    void showError(const std::exception_ptr& error);

    QPointer<QQuickView> m_window;
    std::shared_ptr<SecureStore> m_store;
    OnReady m_onReady;
    std::function<void()> m_quit;
    StartupErrorState m_errorState;
    bool m_errorShown = false;
};

}  // namespace kx
