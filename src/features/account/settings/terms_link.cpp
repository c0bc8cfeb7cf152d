/*
 * Builds the address of one page from a base address and hands it either to an outside application
 * or to a QR dialog. Both screen entry points read the address from the same provider and end
 * quietly when there is none. The browser path goes on through openTermsUrl(), whose false answer
 * leads to a snack bar, while the TV path goes on through showTvTermsQr().
 */
#include "features/account/settings/terms_link.h"

#include "core/config/app_config_provider.h"
#include "core/config/https_address.h"
#include "core/env.h"
#include "services/links/external_link.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <QUrl>

namespace kx {

namespace {

constexpr int termsSnackMs = 6000;
const QString termsTitle = QStringLiteral("Điều khoản và quyền riêng tư");

}  // namespace

std::optional<QString> termsUrlFor(const QString& base) {
    const std::optional<QString> normalized = normalizeHttpsBase(base);
    if (!normalized)
        return std::nullopt;
    return *normalized + QStringLiteral("/dieu-khoan");
}

const Provider<std::optional<QString>> termsUrlProvider("termsUrlProvider", [](Ref& ref) {
    const AsyncValue<LoadedConfig> state = ref.watch(appConfigProvider);
    // The built-in origin stands until a loaded configuration names an apiBase. A configured base
    // that termsUrlFor() refuses gives no address at all, without a second try on the built-in
    // origin.
    QString base = builtInServiceOrigin();
    if (state.hasValue() && state.value().config.apiBase)
        base = *state.value().config.apiBase;
    return termsUrlFor(base);
});

const Provider<UrlLauncher> termsUrlLauncherProvider("termsUrlLauncherProvider",
                                                     [](Ref&) -> UrlLauncher { return &launchExternalApp; });

QCoro::Task<bool> openTermsUrl(QString address, UrlLauncher opener) {
    // The address's own host becomes the single entry of the allowed list below, so text without a
    // host, such as "/dieu-khoan", has to be turned away first.
    const QString host = QUrl(address, QUrl::TolerantMode).host();
    if (host.isEmpty())
        co_return false;
    try {
        // The wait stays inside the try, so a failure thrown while launching also becomes false
        // and the caller has one answer to handle.
        QCoro::Task<bool> launching = safeLaunchHttps(address, {host}, std::move(opener));
        co_return co_await std::move(launching);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> openTermsInBrowser(ScreenContext context) {
    ProviderContainer* container = context.container();
    if (!container)
        co_return;
    std::optional<QString> address;
    UrlLauncher opener;
    try {
        address = container->read(termsUrlProvider);
        opener = container->read(termsUrlLauncherProvider);
    } catch (...) {
        co_return;
    }
    if (!address)
        co_return;
    QCoro::Task<bool> opening = openTermsUrl(*address, std::move(opener));
    const bool opened = co_await std::move(opening);
    // The screen can go away during the launch, so it is checked after the wait and before its
    // view is used.
    if (opened || !context.mounted())
        co_return;
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(context.view()))
        snacks->show(QStringLiteral("Không mở được trình duyệt. Mở trang trên máy khác: ") + *address, termsSnackMs);
}

QCoro::Task<> openTermsOnTv(ScreenContext context) {
    ProviderContainer* container = context.container();
    if (!container || !context.mounted())
        co_return;
    std::optional<QString> address;
    try {
        address = container->read(termsUrlProvider);
    } catch (...) {
        co_return;
    }
    if (!address)
        co_return;
    QCoro::Task<> showing = showTvTermsQr(context.view(), *address);
    co_await std::move(showing);
}

QCoro::Task<> showTvTermsQr(QQuickItem* context, QString address) {
    QCoro::Task<> showing = showTvQrDialog(
        context, {.title = termsTitle,
                  .hint = QStringLiteral("Quét mã bằng camera điện thoại để đọc, hoặc mở đường dẫn này trên máy khác:"),
                  .address = address,
                  .shortAddress = shortUrl(address),
                  .panelLabel = termsTitle,
                  .qrLabel = QStringLiteral("Mã QR mở trang ") + termsTitle,
                  .closeKey = QStringLiteral("tv-terms-close")});
    co_await std::move(showing);
}

QString shortUrl(const QString& address) {
    return address.startsWith(QStringLiteral("https://")) ? address.mid(8) : address;
}

}  // namespace kx
