/*
 * Lets QML leave a TV page or show a message dialog; each call finds what it needs from the item
 * passed in, so the object keeps no state.
 */
#include "features/account/tv/tv_account_controls.h"

#include "core/layout/tv_design_scale.h"
#include "platform/async/spawn.h"
#include "ui/modal_route.h"
#include "ui/nav/app_router.h"
#include "ui/screen_context.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

QCoro::Task<> showTvAccountInfo(QQuickItem* context, QString message, QString title) {
    static const QUrl dialog(QStringLiteral("qrc:/Korvanta/features/account/tv/TvAccountInfoDialog.qml"));
    // Becomes null if the page is destroyed; a null page gets the scale 1.0 and never reaches
    // designScaleAround().
    QPointer<QQuickItem> page = context;
    QCoro::Task<std::optional<QVariant>> showing =
        showKxModal(page, dialog,
                    {{QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
    co_await std::move(showing);
}

void tvAccountBack(ProviderContainer* container) {
    if (!container)
        return;
    if (Router* router = container->read(routerProvider))
        router->popOrGo(QStringLiteral("/tai-khoan"));
}

void TvAccountControls::back(QQuickItem* view) {
    tvAccountBack(ScreenContext::of(view).container());
}

void TvAccountControls::showInfo(QQuickItem* view, const QString& message, const QString& title) {
    // The coroutine takes its texts by value, so it can go on after this call and its references
    // have ended.
    spawnDetached(showTvAccountInfo(view, message, title));
}

}  // namespace kx
