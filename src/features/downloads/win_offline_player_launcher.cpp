#include "features/downloads/win_offline_player_launcher.h"

#include "core/offline/offline_item.h"
#include "core/player/playback_request.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_downloads_logic.h"

#include <QJsonValue>

#include <cmath>

namespace kx {

namespace {

QString winLauncherMetaText(const OfflineItem& item, const QString& key, const QString& fallback = {}) {
    const QJsonValue value = item.meta.value(key);
    return value.isString() ? value.toString() : fallback;
}

}  // namespace

PlaybackRequest winOfflinePlaybackRequest(const OfflineItem& item, const WinOfflineSession& session) {
    PlaybackRequest request;
    request.movieId = winLauncherMetaText(item, QStringLiteral("movieId"));
    request.episodeId = item.episodeId;
    request.sourceId = item.sourceId;
    request.kind = SourceKind::mkv;
    request.url = session.videoUrl();
    request.subtitleUrl = session.subtitleUrl();
    request.dialogSubtitleUrl = session.dialogSubtitleUrl();
    request.infoSubtitleUrl = session.infoSubtitleUrl();
    request.title = winLauncherMetaText(item, QStringLiteral("movieTitle"));
    request.episodeTitle = winLauncherMetaText(item, QStringLiteral("episodeTitle"), win_downloads::itemTitle(item));
    request.resumeSec = win_downloads::desktopResumeSecOf(item);
    const QJsonValue skip = item.meta.value(QStringLiteral("skipIntroSec"));
    request.skipIntroSec = skip.isDouble() ? static_cast<qint64>(std::trunc(skip.toDouble())) : 0;
    request.variant = winLauncherMetaText(item, QStringLiteral("variant"));
    request.gestures = PlayerGestureSettings{};
    return request;
}

// The player page is not part of this build yet: the episode is released at once.
const Provider<WinOfflinePlayerLauncher> winOfflinePlayerLauncherProvider(
    "winOfflinePlayerLauncherProvider", [](Ref&) {
        return WinOfflinePlayerLauncher([](QQuickItem*, OfflineItem, std::shared_ptr<WinOfflineSession> session,
                                           WinOfflinePositionSink) -> QCoro::Task<> {
            if (session)
                session->close();
            co_return;
        });
    });

}  // namespace kx
