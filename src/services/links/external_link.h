// Opening links that come from the remote configuration: only checked https addresses,
// only on their own host, in an outside application; when nothing opens, a snack bar
// shows the address so that it can be opened elsewhere. On TV a link is shown as a QR
// code instead.
#pragma once

#include "core/links/safe_links.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

class QQuickItem;

namespace kx {

class ScreenContext;

// The function that hands an address to an outside application.
extern const Provider<UrlLauncher> externalLinkLauncherProvider;

// The address without a leading "https://" and without one trailing "/".
QString shortLink(const QString& address);

// True when something opened the address. A refused, failed or unopened address shows
// "Không mở được link. Mở trên máy khác: " + its short form while the screen is shown.
QCoro::Task<bool> openExternalLink(ScreenContext context, QString address);

// Shows the address as a QR code to scan with a phone, titled `title`; completes when
// the dialog closes. Nothing is shown without a window.
QCoro::Task<> showTvLinkQr(QQuickItem* context, QString title, QString address);

// The shared TV QR dialog: a QR code of `address` beside the title, a hint, the
// address in short form and a "Đóng" button keyed `closeKey` that takes the focus.
struct TvQrDialogTexts {
    QString title;
    QString hint;
    QString address;
    QString shortAddress;
    QString panelLabel;  // the container's spoken label
    QString qrLabel;     // the QR code's spoken label
    QString closeKey;
};
QCoro::Task<> showTvQrDialog(QQuickItem* context, TvQrDialogTexts texts);

}  // namespace kx
