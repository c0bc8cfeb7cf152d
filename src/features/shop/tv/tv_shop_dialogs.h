// The shop's TV dialogs, each over the TV barrier with focus kept inside: an item's
// details with an optional primary button, and the gear of a leaderboard user. Focus
// goes back to `returnTo` once a dialog has closed.
#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QObject;

class QQuickItem;

namespace kx {

struct TvShopItemDialogOptions {
    QString subtitle;
    QString description;
    QVariantList details;  // maps of "label", "value"
    QString note;          // coral, under the details
    QString primaryLabel;  // none: only "Đóng"
    QPointer<QQuickItem> returnTo;
};

// True only when the primary button was pressed; "Đóng", Back and dismissal answer false.
QCoro::Task<bool> showTvShopItemDialog(QQuickItem* context, QString image, QString title,
                                       TvShopItemDialogOptions options = {});

// `gear`: maps of "id", "title" and "image" (already resolved against the site base). A
// tile asks `opener` (its openGearItem) for the item's dialog. Completes when the dialog
// has closed.
QCoro::Task<> showTvGearDialog(QQuickItem* context, QVariantList gear, QString name, QObject* opener,
                               QPointer<QQuickItem> returnTo);

// Catalogue and bag tile columns for an available width: tiles at least 230 wide, 18
// apart, 3..5 of them.
int tvShopGridColumns(double width);

}  // namespace kx
