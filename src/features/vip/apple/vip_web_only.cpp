/*
 * Backs the page that sends buyers to the website. Opening the screen validates the configured
 * address once and keeps it with the container; the button then launches that stored address, so
 * it does nothing before open() or when validation gave none.
 */
#include "features/vip/apple/vip_web_only.h"

#include "core/layout/form_factor.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

namespace kx {

const Provider<QString> vipWebUrlProvider("vipWebUrlProvider", [](Ref&) { return QString(); });

const Provider<UrlLauncher> vipWebLauncherProvider("vipWebLauncherProvider",
                                                   [](Ref&) { return UrlLauncher(&launchExternalApp); });

std::optional<QUrl> vipWebUri(const QString& configured) {
    const QString text = configured.trimmed();
    const QUrl parsed(text, QUrl::StrictMode);
    // The address supplies its own allowed host below, so a text without one is turned away first.
    // The check is on the form of the address, not on a particular site.
    if (text.isEmpty() || !parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    return parseSafeHttpsUrl(text, {parsed.host()});
}

void VipWebOnlyState::open() {
    if (ProviderContainer* container = screen().container())
        open(*container);
}

void VipWebOnlyState::open(ProviderContainer& container) {
    m_container = &container;
    m_address = vipWebUri(container.read(vipWebUrlProvider));
    emit changed();
}

bool VipWebOnlyState::purchaseHidden() const {
    // QML may read this before open() has stored a container, so the screen's own is the fallback;
    // with neither, the answer is false.
    ProviderContainer* container = m_container ? m_container : screen().container();
    return container && container->read(hidesInAppPurchaseProvider);
}

void VipWebOnlyState::openWeb() {
    if (!m_container || !m_address)
        return;
    kx::spawnDetached(safeLaunchHttps(m_address->toString(), {m_address->host()}, m_container->read(vipWebLauncherProvider)));
}

void VipWebOnlyState::back() {
    if (Router* router = screen().router())
        router->popOrGo(QStringLiteral("/"));
}

}  // namespace kx
