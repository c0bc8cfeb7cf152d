/*
 * Turns the configured support links into a list of channels for QML and opens the one chosen. The
 * constructor listens to the support configuration; each change passes through setSupport(), which
 * replaces the list and signals only when it differs. activate() picks a channel by its index in
 * that list.
 */
#include "services/links/support_links.h"

#include "core/layout/current_layout.h"
#include "services/links/announcement_state.h"
#include "services/links/external_link.h"
#include "platform/async/spawn.h"
#include "ui/screen_context.h"

#include <QQuickItem>
#include <QVariantMap>

namespace kx {

// The order is fixed, and an absent link leaves no gap: with only Facebook set, it has index 0.
QList<SupportChannel> supportChannels(const ConfigSupport& support) {
    QList<SupportChannel> channels;
    if (support.zalo)
        channels.append({QStringLiteral("Nhóm Zalo"), *support.zalo});
    if (support.facebook)
        channels.append({QStringLiteral("Facebook"), *support.facebook});
    return channels;
}

SupportLinksState::SupportLinksState(QObject* parent) : SupportLinksState(ProviderContainer::global(), parent) {}

SupportLinksState::SupportLinksState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {
    // Without a container nothing is listened to and the list stays empty.
    if (!m_container)
        return;
    try {
        m_subscription = m_container->listen(
            configSupportProvider, [this](const ConfigSupport& support) { setSupport(support); }, true);
    } catch (...) {
        // No configuration to read: no buttons.
    }
}

QVariantList SupportLinksState::channels() const {
    QVariantList list;
    for (const SupportChannel& channel : m_channels) {
        list.append(QVariantMap{{QStringLiteral("label"), channel.label},
                                {QStringLiteral("address"), channel.address},
                                {QStringLiteral("key"), QStringLiteral("support-") + channel.label}});
    }
    return list;
}

void SupportLinksState::setSupport(const ConfigSupport& support) {
    QList<SupportChannel> next = supportChannels(support);
    // An equal list is dropped here, so views do not rebuild their buttons for nothing.
    if (next == m_channels)
        return;
    m_channels = std::move(next);
    emit channelsChanged();
}

void SupportLinksState::activate(QQuickItem* view, int index) {
    // The index comes from the view and may be stale once the list has shrunk.
    if (!view || index < 0 || index >= m_channels.size())
        return;
    const SupportChannel channel = m_channels.at(index);
    // TV shows the QR dialog; other layouts launch the link. Neither is awaited, so activate()
    // returns without a result.
    if (kxLayoutOf(view) == AppLayout::tv)
        spawnDetached(showTvLinkQr(view, QStringLiteral("Hỗ trợ: ") + channel.label, channel.address));
    else
        spawnDetached(openExternalLink(ScreenContext(view, m_container, nullptr), channel.address));
}

}  // namespace kx
