#include "main.h"

#include "app/identity_startup.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/storage/secure_store.h"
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
    prepareToolkit();
    prepareQmlEngine(*window.engine());

    // The container exists once the secure store answered; until then the window is empty,
    // or shows the start-up error view while the key store cannot be opened.
    static std::unique_ptr<ProviderContainer> container;
    static IdentityStartup startup(window, std::make_shared<KeychainSecureStore>(),
                                   [&window](std::shared_ptr<SecureStore> store, DeviceIdentity identity) {
                                       container = std::make_unique<ProviderContainer>(std::vector<Override>{
                                           secureStoreProvider.overrideWithValue(store),
                                           deviceIdentityProvider.overrideWithValue(identity),
                                           deviceKindProvider.overrideWithValue(DeviceKind::desktop),
                                           isTabletProvider.overrideWithValue(false),
                                       });
                                       ProviderContainer::setGlobal(container.get());
                                       window.setSource(QUrl(QStringLiteral("qrc:/Korvanta/app/PlaceholderPage.qml")));
                                       if (window.status() != QQuickView::Ready) {
                                           QTextStream(stderr) << "KORVANTA: không mở được giao diện\n";
                                           QCoreApplication::exit(1);
                                       }
                                   });
    startup.start();
    return true;
}

}  // namespace kx
