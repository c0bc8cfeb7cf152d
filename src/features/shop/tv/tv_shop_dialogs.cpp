/*
 * Shows the shop's two TV dialogs as QML modals, handing each its content as a map of properties,
 * and works out the grid's tile columns. Both dialog functions suspend until the modal's task
 * ends; the item dialog boils the optional answer down to a bool, the gear dialog ignores it.
 */
#include "features/shop/tv/tv_shop_dialogs.h"

#include "ui/modal_route.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace kx {

QCoro::Task<bool> showTvShopItemDialog(QQuickItem* context, QString image, QString title,
                                       TvShopItemDialogOptions options) {
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/shop/tv/TvShopItemDialog.qml")),
                    {{QStringLiteral("imageUrl"), image},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("subtitle"), options.subtitle},
                     {QStringLiteral("description"), options.description},
                     {QStringLiteral("details"), options.details},
                     {QStringLiteral("note"), options.note},
                     {QStringLiteral("primaryLabel"), options.primaryLabel},
                     {QStringLiteral("returnFocusTo"), QVariant::fromValue(options.returnTo.data())}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // A modal that ends without an answer counts the same as one answering false.
    co_return answer && answer->toBool();
}

QCoro::Task<> showTvGearDialog(QQuickItem* context, QVariantList gear, QString name, QObject* opener,
                               QPointer<QQuickItem> returnTo) {
    QCoro::Task<std::optional<QVariant>> showing =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/shop/tv/TvShopGearDialog.qml")),
                    {{QStringLiteral("gear"), gear},
                     {QStringLiteral("title"), QStringLiteral("Pháp bảo của ") + name},
                     {QStringLiteral("opener"), QVariant::fromValue(opener)},
                     {QStringLiteral("returnFocusTo"), QVariant::fromValue(returnTo.data())}});
    co_await std::move(showing);
}

int tvShopGridColumns(double width) {
    // A tile and its gap take 248, and the added 18 makes up for the last tile having no gap: 1222
    // gives 1240 / 248 = 5 columns, 1221 gives 4. An infinite or NaN width becomes 0 and so ends
    // at 3.
    const double fits = std::isfinite(width) ? std::trunc((width + 18) / 248) : 0;
    return int(std::clamp(fits, 3.0, 5.0));
}

}  // namespace kx
