#include "main.h"

#include "platform/provider/provider.h"
#include "theme/app_theme.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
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

    static ProviderContainer container;
    ProviderContainer::setGlobal(&container);

    window.setSource(QUrl(QStringLiteral("qrc:/Korvanta/app/PlaceholderPage.qml")));
    return window.status() == QQuickView::Ready;
}

}  // namespace kx
