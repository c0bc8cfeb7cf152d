/*
 * Keeps a copy of the active announcement, delivered by a provider subscription, and derives its
 * texts, flags and colours from that copy on each read. New values come in through
 * setAnnouncement, which emits one signal shared by the QML properties, so bindings reread them
 * together. The actions first check that the announcement allows them, then start a detached task
 * and return before that work ends.
 */
#include "features/announcement/announcement_banner.h"

#include "core/layout/current_layout.h"
#include "core/layout/tv_design_scale.h"
#include "services/links/announcement_state.h"
#include "services/links/external_link.h"
#include "platform/async/spawn.h"
#include "ui/icons/kx_icons.h"
#include "ui/modal_route.h"
#include "ui/screen_context.h"

#include <QQuickItem>

namespace kx {

AnnouncementColors AnnouncementColors::of(AnnouncementLevel level) {
    // The warning level is the only one with its own palette; any other level falls through to the
    // green one with the bell. The six-digit values give opaque colours, because QColor ignores
    // alpha when built from an RGB number.
    if (level == AnnouncementLevel::warning)
        return {QColor(0x2A2410), QColor(0x6B5A1E), QColor(0xF6DA86), QColor(0xE9C04F), KxIcons::alert()};
    return {QColor(0x1E2A22), QColor(0x223027), QColor(0xF4F2ED), QColor(0x6BD34E), KxIcons::bell()};
}

AnnouncementState::AnnouncementState(QObject* parent) : AnnouncementState(ProviderContainer::global(), parent) {}

AnnouncementState::AnnouncementState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {
    // With a null container there is no subscription: shown stays false, the texts stay empty and
    // the actions return early.
    if (!m_container)
        return;
    try {
        m_subscription = m_container->listen(
            activeAnnouncementProvider,
            [this](const std::optional<ConfigAnnouncement>& announcement) { setAnnouncement(announcement); }, true);
    } catch (...) {
        // Without a configuration there is nothing to announce.
    }
}

void AnnouncementState::setAnnouncement(const std::optional<ConfigAnnouncement>& announcement) {
    // An equal value stops here, so a repeated delivery causes no rereads in QML.
    if (announcement == m_announcement)
        return;
    m_announcement = announcement;
    emit changed();
}

AnnouncementColors AnnouncementState::colors() const {
    return AnnouncementColors::of(m_announcement ? m_announcement->level : AnnouncementLevel::info);
}

QString AnnouncementState::id() const {
    return m_announcement ? m_announcement->id : QString();
}

bool AnnouncementState::warning() const {
    return m_announcement && m_announcement->level == AnnouncementLevel::warning;
}

QString AnnouncementState::title() const {
    return m_announcement ? m_announcement->title : QString();
}

QString AnnouncementState::message() const {
    return m_announcement ? m_announcement->message : QString();
}

bool AnnouncementState::hasLink() const {
    return m_announcement && m_announcement->url.has_value();
}

QString AnnouncementState::link() const {
    return hasLink() ? *m_announcement->url : QString();
}

QString AnnouncementState::shortLinkText() const {
    return hasLink() ? shortLink(*m_announcement->url) : QString();
}

bool AnnouncementState::dismissible() const {
    return m_announcement && m_announcement->dismissible;
}

QString AnnouncementState::bannerLabel() const {
    return QStringLiteral("Thông báo: ") + title();
}

QString AnnouncementState::tvBannerLabel() const {
    return bannerLabel() + QStringLiteral(". Nhấn OK để xem.");
}

void AnnouncementState::showDetail(QQuickItem* view) {
    if (!view || !m_announcement)
        return;
    // The dialog gets this object instead of copied texts, while layout and scale are values taken
    // from the view at the moment of opening.
    spawnDetached(showKxModal(view, QUrl(QStringLiteral("qrc:/Korvanta/features/announcement/AnnouncementDetailPopup.qml")),
                              {{QStringLiteral("announcement"), QVariant::fromValue<QObject*>(this)},
                               {QStringLiteral("layout"), int(kxLayoutOf(view))},
                               {QStringLiteral("designScale"), designScaleAround(view)}}));
}

void AnnouncementState::openLink(QQuickItem* view) {
    if (!view || !hasLink())
        return;
    spawnDetached(openExternalLink(ScreenContext(view, m_container, nullptr), link()));
}

void AnnouncementState::showLinkQr(QQuickItem* view) {
    if (!view || !hasLink())
        return;
    spawnDetached(showTvLinkQr(view, title(), link()));
}

void AnnouncementState::dismiss() {
    // Nothing is cleared locally by a dismissal: m_announcement changes only when the subscription
    // delivers a different value, and the banner follows that.
    if (!m_container || !dismissible())
        return;
    try {
        spawnDetached(m_container->notifier(dismissedAnnouncementsProvider).dismiss(id()));
    } catch (...) {
        // Storage that cannot be reached: the banner stays.
    }
}

}  // namespace kx
