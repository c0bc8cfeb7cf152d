/*
 * Opens an external https address in another application, or shows it as a QR code in a modal.
 * openExternalLink() first checks the address, then launches the checked form with its own host as
 * the only one allowed; a refusal, an exception or a false result all end in the same snack bar.
 * The QR path has two layers: showTvLinkQr() fills in the link texts and showTvQrDialog() passes
 * them to the QML popup.
 */
#include "services/links/external_link.h"

#include "core/config/https_address.h"
#include "core/layout/tv_design_scale.h"
#include "ui/modal_route.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <QUrl>

namespace kx {

namespace {

constexpr int snackMs = 4000;

// The host of a checked external address; empty when the check fails.
QString checkedHost(const QString& address, QString* checked) {
    const std::optional<QString> clean = cleanExternalHttpsUrl(QJsonValue(address));
    if (!clean)
        return {};
    *checked = *clean;
    return QUrl(*clean).host();
}

}  // namespace

const Provider<UrlLauncher> externalLinkLauncherProvider("externalLinkLauncherProvider",
                                                         [](Ref&) -> UrlLauncher { return &launchExternalApp; });

// For display only. The prefix match is case-sensitive and 8 is its length; an address with
// another scheme keeps it, and of two trailing slashes one stays.
QString shortLink(const QString& address) {
    QString text = address;
    if (text.startsWith(QStringLiteral("https://")))
        text = text.mid(8);
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QCoro::Task<bool> openExternalLink(ScreenContext context, QString address) {
    bool opened = false;
    QString checked;
    const QString host = checkedHost(address, &checked);
    // A refused address has an empty host and skips the launch, going straight to the snack bar.
    if (!host.isEmpty() && context.container()) {
        try {
            UrlLauncher launcher = context.container()->read(externalLinkLauncherProvider);
            QCoro::Task<bool> launching = safeLaunchHttps(checked, {host}, std::move(launcher));
            opened = co_await std::move(launching);
        } catch (...) {
            // An exception counts as not opened, so the caller gets false and the user still sees
            // the address.
            opened = false;
        }
    }
    // The screen may have closed during the launch, so its view is used only while mounted. The
    // message takes the address as given, since checked is empty after a refusal.
    if (!opened && context.mounted()) {
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(context.view()))
            snacks->show(QStringLiteral("Không mở được link. Mở trên máy khác: ") + shortLink(address), snackMs);
    }
    co_return opened;
}

QCoro::Task<> showTvQrDialog(QQuickItem* context, TvQrDialogTexts texts) {
    QCoro::Task<std::optional<QVariant>> showing =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/announcement/TvLinkQrPopup.qml")),
                    {{QStringLiteral("title"), texts.title},
                     {QStringLiteral("hint"), texts.hint},
                     {QStringLiteral("address"), texts.address},
                     {QStringLiteral("shortAddress"), texts.shortAddress},
                     {QStringLiteral("panelLabel"), texts.panelLabel},
                     {QStringLiteral("qrLabel"), texts.qrLabel},
                     {QStringLiteral("closeKey"), texts.closeKey},
                     {QStringLiteral("designScale"), designScaleAround(context)}});
    // Resumes when the modal is done; its result value is not used.
    co_await std::move(showing);
}

// The full address goes into the code and its short form into the text to read. The title serves
// as heading and panel label, and ends the QR code's label.
QCoro::Task<> showTvLinkQr(QQuickItem* context, QString title, QString address) {
    QCoro::Task<> showing = showTvQrDialog(
        context, {.title = title,
                  .hint = QStringLiteral("Quét mã bằng camera điện thoại để mở, hoặc mở đường dẫn này trên máy khác:"),
                  .address = address,
                  .shortAddress = shortLink(address),
                  .panelLabel = title,
                  .qrLabel = QStringLiteral("Mã QR mở ") + title,
                  .closeKey = QStringLiteral("tv-link-close")});
    co_await std::move(showing);
}

}  // namespace kx
