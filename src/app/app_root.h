// What the running App owns: its start-up and, once that has run, the root provider
// container with the root view over it in the host's window. The entry point makes it
// a child of the application object, so that all of it goes before the application
// object does; it lets all of it go as soon as the window goes (the host closes the
// window first), while the application object is still whole.
#pragma once

#include "app/app_startup.h"
#include "platform/provider/provider_container.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QQuickView;

namespace kx {

// Builds the root provider container over what start-up made (the global container
// from then on) and loads the root view `KxApp` into `window`, in place of whatever it
// showed. False when the view cannot be loaded.
// `sessionUser` keeps the layers below the features told who is signed in. `more` binds
// what the build cannot know, such as a stand-in service and its trust for a test.
bool showRootView(QQuickView& window, const StartupServices& services, std::unique_ptr<ProviderContainer>& container,
                  ProviderSubscription& sessionUser, std::vector<Override> more = {});

class AppRoot : public QObject {
    Q_OBJECT

public:
    static constexpr char rootViewUrl[] = "qrc:/Korvanta/app/KxApp.qml";

    // `quit` ends the app (the start-up error view's Quit); QCoreApplication::quit unless
    // a test gives its own.
    AppRoot(QQuickView& window, StartupSteps steps, QObject* parent = nullptr, std::function<void()> quit = {});
    // Empties the window first (its views read what this owns), then lets go of the
    // rest; the global container is cleared with it.
    ~AppRoot() override;

    // Runs the start-up steps, then shows the root view; a root view that cannot be
    // loaded ends the event loop with status 1.
    void start();

    ProviderContainer* container() const { return m_container.get(); }

private:
    void ready(const StartupServices& services);
    // Lets go of the start-up and the container, clearing the global container.
    void release();

    QPointer<QQuickView> m_window;
    std::unique_ptr<ProviderContainer> m_container;
    ProviderSubscription m_sessionUser;  // goes before the container it listens to
    std::unique_ptr<AppStartup> m_startup;
};

}  // namespace kx
