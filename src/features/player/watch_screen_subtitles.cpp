// The subtitles while an episode plays: the switch that shows or hides them, and the
// style changed in the subtitle panel, reloaded only as far as it must.
#include "features/player/watch_screen.h"

#include "core/player/hls_subtitle_styler.h"
#include "core/player/play_grant.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/subtitle_style_controller.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_subtitle_follower.h"

#include <QPointer>

namespace kx {

// Only a flip of show acts here; any other style edit waits for onSubtitlePanelClosed. An empty
// next changes nothing, while a first value with no previous one counts as a change and is passed
// to the engine if an episode is playing.
void WatchScreenState::onSubtitleStyleChanged(const std::optional<SubtitleStyle>& previous,
                                              const std::optional<SubtitleStyle>& next) {
    if (!next || (previous && previous->show == next->show))
        return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && m_phase == Phase::playing)
        watchRunDetached(desktop->setSubtitlesEnabled(next->show), "subtitles");
}

// Brings the finished edits to the picture in the cheapest way that works: takeChange chooses the
// action from the style, the presence of an external subtitle and the source kind. The engine then
// reloads just the subtitle where it can, and the whole session is reopened otherwise.
QCoro::Task<> WatchScreenState::onSubtitlePanelClosed() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !session->isActive() || !session->grant())
        co_return;
    // The screen can be destroyed during each co_await, so self is tested before any member is
    // touched again. The local session keeps that playback alive even if m_session is replaced
    // meanwhile.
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
    const SubtitleChangeAction action = m_subtitles.takeChange(style, !url.isEmpty(), kind);
    if (action == SubtitleChangeAction::none)
        co_return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && !url.isEmpty()) {
        try {
            QString path = url;
            auto styler = c->read(hlsSubtitleStylerProvider);
            if (action == SubtitleChangeAction::reloadInfoOnly) {
                auto preparing = styler->infoOnlyPath(url, session->headers(), style.timeOffsetSec);
                path = co_await std::move(preparing);
            } else if (action == SubtitleChangeAction::reloadStyled) {
                auto preparing = styler->styledPath(url, style, session->headers());
                path = co_await std::move(preparing);
            }
            if (!self || !mounted() || !session->isActive())
                co_return;
            // An unchanged path means the styler produced nothing new to load, so control falls
            // through to the reopen. reloadExternal is the exception, because the plain URL is
            // exactly what it wants loaded.
            if (path != url || action == SubtitleChangeAction::reloadExternal) {
                // The two flags follow the action: reloadStyled passes true and false,
                // reloadInfoOnly passes true and true, and reloadExternal passes false and false
                // with the original URL.
                auto reloading = desktop->reloadSubtitle(path, action != SubtitleChangeAction::reloadExternal,
                                                         action == SubtitleChangeAction::reloadInfoOnly);
                co_await std::move(reloading);
                co_return;
            }
        } catch (...) {
            // A subtitle that could not be prepared is shown by reopening the stream.
        }
        // Checked again because a failed preparation skips the checks inside the try, and
        // reopening must not revive a session that ended meanwhile.
        if (!self || !mounted() || !session->isActive())
            co_return;
    }
    auto reopening = session->reopen();
    co_await std::move(reopening);
}

}  // namespace kx
