#include "main.h"

#include "app/app_root.h"
#include "app/first_page_probe.h"
#include "app/view_modules.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/network/token_store.h"
#include "core/storage/secure_store.h"
#include "platform/secure_store/keychain_thread.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "ui/control_accessible.h"
#include "ui/qml_network_trust.h"
#include "ui/sliced_incubation.h"
#include "ui/text_input_accessible.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QScreen>

extern void qml_register_types_Korvanta();

namespace kx {

void registerQmlTypes() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qml_register_types_Korvanta();
}

void prepareQmlEngine(QQmlEngine& engine) {
    // The module's qmldir is at qrc:/Korvanta/qmldir.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The embed view's request guard, a module that loads with the web engine.
    engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/korvanta/qml"));
    // What the views fetch themselves takes the app's trust, as every other request does.
    if (!engine.networkAccessManagerFactory())
        engine.setNetworkAccessManagerFactory(&appQmlNetworkFactory());
    // What the views build asynchronously is built in slices short enough for a frame.
    SlicedIncubationController::install(engine);
}

void prepareOffUiThread() {
    // The first view waits on the device's id, and a stored session's check on its tokens:
    // the key store reads both while the window is made, and the first reads take those
    // answers.
    const QString service = QString::fromLatin1(secureStoreServiceName);
    readKeychainAhead(service, QString::fromLatin1(DeviceIdentity::deviceIdKey));
    readKeychainAhead(service, QString::fromLatin1(TokenStore::storageKey));
    loadAppFonts();
    preloadViewModulePlugins();
}

void prepareToolkit() {
    // The controls are styled by the App itself; the Basic style takes that best.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    applyAppTheme();
    registerQmlTypes();
    // Before any view: a text input or a control keeps the interface it is first given.
    installTextInputAccessible();
    installControlAccessible();
}

bool appMain(QQuickView& window) {
    if (!QCoreApplication::instance())
        return false;
    traceStartup("app library entered");
    // The key store's thread runs from the preparation on; a host that did not prepare
    // starts it here.
    startKeychainThread();
    // Step 1: the toolkit (the channels to the host are bound by the entry point).
    prepareToolkit();
    traceStartup("toolkit prepared");
    prepareQmlEngine(*window.engine());
    window.setTitle(QStringLiteral("KORVANTA"));

    // Steps 2 to 6 run before any view; until they end the window stays empty, or shows
    // the start-up error view while one of them fails. Steps 7 and 8 follow at once.
    // The application object owns what they make, so it all goes before that object.
    StartupSteps steps;
    steps.secureStore = std::make_shared<KeychainSecureStore>();
    auto* root = new AppRoot(window, std::move(steps), QCoreApplication::instance());
    root->start();
    // A TV shows the app on the whole screen it starts on: there is no frame to move, and
    // the desktop's menu bar, which a remote cannot reach, gives way in full screen.
    if (forcedLayout() == AppLayout::tv) {
        if (const QScreen* screen = window.screen())
            window.setGeometry(screen->geometry());
        window.showFullScreen();
    }
    return true;
}

}  // namespace kx
