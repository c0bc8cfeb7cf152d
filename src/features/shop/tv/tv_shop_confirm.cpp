/*
 * Fills in the kit dialog's options for TV and returns that dialog's own task, so awaiting it
 * yields the user's answer directly; the texts are moved through.
 */
#include "features/shop/tv/tv_shop_confirm.h"

#include "ui/confirm_dialog.h"

namespace kx {

QCoro::Task<bool> showTvShopConfirm(QQuickItem* context, QString confirmLabel, QString message, QString title) {
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Hủy");
    options.destructive = false;
    options.layout = AppLayout::tv;
    options.key = QStringLiteral("tv-shop-confirm");
    return showKxConfirmDialog(context, std::move(title), std::move(message), std::move(confirmLabel),
                               std::move(options));
}

}  // namespace kx
