// Quality, mirror and subtitle requests while an episode plays: a picked variant, the
// decoder fall-back, mirror switches and the subtitle style.
#include "features/player/watch_screen.h"

#include "core/layout/form_factor.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/metered_pause.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/player/desktop_player_status.h"
#include "core/player/display_caps.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mirror_memory.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/session_mirror_switcher.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/variant_choice_store.h"
#include "core/player/variant_labels.h"
#include "core/player/variant_selection.h"
#include "data/models/movie_detail.h"
#include "data/repositories/catalog_providers.h"
#include "features/auth/session_controller.h"
#include "features/player/native_window_fullscreen.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_view_state.h"
#include "features/player/play_source_rules.h"
#include "features/player/shared_player_controller.h"
#include "features/player/shared_player_providers.h"
#include "features/player/shared_video_keeper.h"
#include "features/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_history_refresh.h"
#include "features/player/watch_metered_answer.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_subtitle_follower.h"
#include "features/player/watch_variant_state.h"
#include "features/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/fill_host.h"
#include "ui/frame_scheduler.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTimer>

namespace kx {

namespace {

// In milliseconds. The failed switch notice stays a second longer than the 3000 used for a mirror
// switch.
constexpr int watchSnackDefaultMs = 4000;

}  // namespace

// Accepts only an id from the current menu. An id that is not there, perhaps from an older menu,
// is ignored.
void WatchScreenState::onVariantRequested(const QString& sourceId) {
    if (!mounted() || !m_variants.hasSelection())
        return;
    for (const PlayerVariantOption& option : m_variants.menuOptions()) {
        if (option.id == sourceId) {
            watchRunDetached(selectVariant(option), "quality");
            return;
        }
    }
}

// Stores the pick for the title, brings the frame rate preference in line, selects a source and
// moves the session to it if it differs. The menu, the decoder fall-back and the switch after an
// error share this path, so each of them becomes the title's stored choice.
QCoro::Task<> WatchScreenState::selectVariant(PlayerVariantOption option) {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !m_episodes.detail() || !session->isActive())
        co_return;
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    // The option id is turned into a choice against the present sources. That choice is what is
    // stored, under the title's id and not the episode's, so other episodes start from it too.
    const VariantChoice choice = choiceForOption(option.id, m_variants.sources());
    auto writing = c->read(variantChoiceStoreProvider)->write(m_episodes.detail()->card.id, choice);
    co_await std::move(writing);
    if (!self)
        co_return;
    // An empty answer means the pick says nothing about frame rate. The setting is written only
    // when it really changes.
    if (const auto preferHigh = highFrameRatePreferenceAfter(option.id, m_variants.sources());
        preferHigh && *preferHigh != m_settings.preferHighFrameRate()) {
        // Must happen before select(), which reads m_settings and would otherwise choose with the
        // old preference.
        m_settings = m_settings.withValue(SettingKeys::preferHighFrameRate, *preferHigh);
        storeSetting(SettingKeys::preferHighFrameRate, *preferHigh);
    }
    VariantSelection selection = select(choice);
    if (!mounted())
        co_return;
    // Adopted and redrawn before the switch, so the menu shows the new pick while the session is
    // still changing over.
    m_variants.adopt(choice, selection);
    rebuild();
    const std::optional<PlayGrant>& grant = session->grant();
    // No switch is made when the selection leads to the source already playing: picking b while b
    // plays just updates the choice. Without a grant the comparison cannot be made, so the switch
    // is requested.
    if (selection.picked && (!grant || grant->source.id != selection.picked->id)) {
        auto switching = session->switchSource(selection.picked->id);
        const PlayStartResult answer = co_await std::move(switching);
        if (!self || !mounted())
            co_return;
        // Only a failed answer is announced here. The adopted choice is not rolled back, so it
        // also applies to the next start.
        if (const auto* failed = std::get_if<PlayStartFailed>(&answer))
            showSnack(QStringLiteral("Không đổi được bản phát: ") + failed->message, watchSnackDefaultMs);
    }
    rebuild();
}

// Answers a decoder failure by moving to a fall-back source, and remembers the device's limit when
// the failing picture was very large. Without a fall-back nothing changes here.
QCoro::Task<> WatchScreenState::onDecodeError() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!mounted() || !session || !session->grant())
        co_return;
    // Copied, because the switch below replaces the session's grant.
    const PlaySource failing = session->grant()->source;
    const std::optional<PlaySource> fallback = m_variants.takeDecodeFallback(failing);
    if (!fallback)
        co_return;
    // The limit is learned only from 2160 lines upwards: a failing 2160 source sets it, while a
    // failing 1080 source just falls back. Once set, it is not stored again.
    if (failing.video && failing.video->height >= 2160 && !m_settings.decode4kFailed()) {
        m_settings = m_settings.withValue(SettingKeys::decodeUhdFailed, true);
        // The limit is applied before selectVariant(), whose selection runs over the same
        // m_variants. runStart() applies it again on later plays from the loaded settings.
        m_variants.limitDecoding();
        storeSetting(SettingKeys::decodeUhdFailed, true);
    }
    auto switching = selectVariant(watchVariantOptionFor(*fallback));
    co_await std::move(switching);
}

// Remembers the mirror that took over, tells the viewer and redraws. Remembering is optional: a
// provider that is missing or throws is logged at most, and the notice still appears.
void WatchScreenState::onMirrorSwitched(const PlayMirror& mirror) {
    try {
        if (auto memory = container()->read(mirrorMemoryProvider))
            watchRunDetached(memory->remember(mirror.id), "mirror memory");
    } catch (...) {
        watchLogThrottled(QStringLiteral("mirror memory unavailable"));
    }
    if (mounted())
        showSnack(mirrorSwitchedMessage(mirror), 3000);
    rebuild();
}

QCoro::Task<> WatchScreenState::switchMirrorManually() {
    // The local pointer keeps the session alive for the wait, even if a new start replaces
    // m_session meanwhile.
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !session->isActive())
        co_return;
    auto switching = session->switchMirrorManually();
    co_await std::move(switching);
}

// Returns an action only when the playing source has a fall-back after an error. An empty function
// tells the caller there is nothing to offer.
std::function<void()> WatchScreenState::switchAfterErrorOrNull() {
    if (!m_session || !m_session->grant() || !m_variants.errorFallbackFor(m_session->grant()->source))
        return {};
    QPointer<WatchScreenState> self(this);
    return [self] {
        // The action may run long after it was made, so session, grant and fall-back are looked up
        // again instead of being captured.
        if (!self || !self->m_session || !self->m_session->grant())
            return;
        if (const auto fallback = self->m_variants.errorFallbackFor(self->m_session->grant()->source))
            watchRunDetached(self->selectVariant(watchVariantOptionFor(*fallback)), "switch after error");
    };
}

// Only showing or hiding takes effect at once. Other changes, such as the time offset, keep the
// same show value, return here and are picked up by onSubtitlePanelClosed().
void WatchScreenState::onSubtitleStyleChanged(const std::optional<SubtitleStyle>& previous,
                                              const std::optional<SubtitleStyle>& next) {
    // A first style without a previous one counts as a change, so its show value is applied.
    if (!next || (previous && previous->show == next->show))
        return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && m_phase == Phase::playing)
        watchRunDetached(desktop->setSubtitlesEnabled(next->show), "subtitles");
}

// Applies the style once the panel closes. The desktop engine can reload just the subtitle; the
// native player, a missing subtitle address or a failed preparation falls through to reopening the
// stream.
QCoro::Task<> WatchScreenState::onSubtitlePanelClosed() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !session->isActive() || !session->grant())
        co_return;
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    SubtitleStyle style;
    try {
        auto reading = watchLoaded<SubtitleStyle>(c, subtitleStyleProvider);
        style = co_await std::move(reading);
    } catch (...) {
        co_return;  // the subtitles stay as they are
    }
    if (!self)
        co_return;
    const SourceKind kind = session->grant()->source.kind;
    const QString url = session->grant()->subtitleUrl.value_or(QString());
    // The new style is compared with the one noted when the request was prepared, through
    // notePrepared() in sessionOptions(). A panel closed without changes therefore gives none and
    // playback is not disturbed.
    const SubtitleChangeAction action = m_subtitles.takeChange(style, !url.isEmpty(), kind);
    if (action == SubtitleChangeAction::none)
        co_return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && !url.isEmpty()) {
        try {
            QString path = url;
            auto styler = c->read(hlsSubtitleStylerProvider);
            // Each action prepares its own path: info only needs the time offset, styled needs the
            // whole style, and external leaves the path equal to the original address.
            if (action == SubtitleChangeAction::reloadInfoOnly) {
                auto preparing = styler->infoOnlyPath(url, session->headers(), style.timeOffsetSec);
                path = co_await std::move(preparing);
            } else if (action == SubtitleChangeAction::reloadStyled) {
                auto preparing = styler->styledPath(url, style, session->headers());
                path = co_await std::move(preparing);
            }
            // Preparing can take a while, and reloading into a session that has ended meanwhile
            // would be pointless.
            if (!self || !mounted() || !session->isActive())
                co_return;
            // An unchanged path after preparing means no separate file was made, so the stream is
            // reopened instead. For external the unchanged address is exactly what is wanted.
            if (path != url || action == SubtitleChangeAction::reloadExternal) {
                // The two flags follow the action: external gives false and false, styled gives
                // true and false, info only gives true and true.
                auto reloading = desktop->reloadSubtitle(path, action != SubtitleChangeAction::reloadExternal,
                                                         action == SubtitleChangeAction::reloadInfoOnly);
                co_await std::move(reloading);
                co_return;
            }
        } catch (...) {
            // A subtitle that could not be prepared is shown by reopening the stream.
        }
        // Tested again because a throw above skips the earlier check.
        if (!self || !mounted() || !session->isActive())
            co_return;
    }
    auto reopening = session->reopen();
    co_await std::move(reopening);
}

}  // namespace kx
