#include "main.h"

#include "app/app_startup.h"
#include "app/first_page_probe.h"
#include "app/startup_overrides.h"
#include "core/offline/folder_hints.h"
#include "core/player/media_engine.h"
#include "core/storage/secure_store.h"
#include "features/auth/session_controller.h"
#include "platform/provider/provider.h"
#include "theme/app_theme.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QTextStream>
#include <QUrl>

extern void qml_register_types_Korvanta();

namespace kx {

namespace {

constexpr char rootViewUrl[] = "qrc:/Korvanta/app/KxApp.qml";

}  // namespace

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
}

void prepareToolkit() {
    // The controls are styled by the App itself; the Basic style takes that best.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    applyAppTheme();
    registerQmlTypes();
}

bool appMain(QQuickView& window) {
    // Step 1: the toolkit (the channels to the host are bound by the entry point).
    prepareToolkit();
    prepareQmlEngine(*window.engine());
    window.setTitle(QStringLiteral("KORVANTA"));

    // Steps 2 to 6 run before any view; until they end the window stays empty, or shows
    // the start-up error view while one of them fails. Steps 7 and 8 follow at once.
    static std::unique_ptr<ProviderContainer> container;
    StartupSteps steps;
    steps.secureStore = std::make_shared<KeychainSecureStore>();
    static AppStartup startup(window, std::move(steps), [&window](StartupServices services) {
        container = std::make_unique<ProviderContainer>(startupOverrides(services, macFolderHints()));
        ProviderContainer::setGlobal(container.get());
        // The layers below the features learn from the session who is signed in.
        static ProviderSubscription sessionUser;
        sessionUser = feedSignedInUserId(*container);
        window.setSource(QUrl(QString::fromLatin1(rootViewUrl)));
        if (window.status() != QQuickView::Ready) {
            QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
            QCoreApplication::exit(1);
            return;
        }
        // Opening the media library loads some two hundred shared libraries: after the
        // first page, so that it never holds the start back.
        whenFirstPageShown(window, [] { preloadMediaEngine(); });
        reportFirstPageWhenAsked(window);
    });
    startup.start();
    return true;
}

}  // namespace kx
