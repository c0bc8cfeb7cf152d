/*
 * Opens the player page for a downloaded episode. The stored item and the URLs of its open session
 * become a PlaybackRequest, and showWinOfflinePlayerPage builds the page from it and waits while
 * it runs. The session must be closed on every path: by the page once it exists, otherwise by the
 * launcher itself. Both use the same close function, which acts only once.
 */
#include "features/downloads/win_offline_player_launcher.h"

#include "core/offline/offline_item.h"
#include "core/player/playback_request.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_downloads_logic.h"
#include "features/downloads/win_offline_player_page.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QJsonValue>
#include <QPointer>

#include <cmath>

namespace kx {

namespace {

// A missing key or a value that is not text gives the fallback; an empty text is kept as it is.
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
    // The fraction is cut off, so 12.9 becomes 12. A missing or non-numeric value gives 0.
    request.skipIntroSec = skip.isDouble() ? static_cast<qint64>(std::trunc(skip.toDouble())) : 0;
    request.variant = winLauncherMetaText(item, QStringLiteral("variant"));
    request.gestures = PlayerGestureSettings{};
    return request;
}

QCoro::Task<> showWinOfflinePlayerPage(QQuickItem* context, OfflineItem item,
                                       std::shared_ptr<WinOfflineSession> session, WinOfflinePositionSink onPosition) {
    // Whoever gets there first closes the opened download; later calls do nothing.
    auto closed = std::make_shared<bool>(false);
    // The flag is shared by all copies of this function, including the one given to the page. It
    // is set before the session closes, so a call made during closing returns at once. A null
    // session is ignored.
    std::function<void()> close = [session, closed] {
        if (*closed || !session)
            return;
        *closed = true;
        session->close();
    };
    // QPointer turns null when its object is destroyed, so neither pointer dangles if the page or
    // the router goes away during the wait.
    QPointer<WinOfflinePlayerPage> page;
    QPointer<Router> router;
    // An exception while building is logged and goes no further; page stays null and the check
    // below closes the session.
    try {
        const ScreenContext screen = ScreenContext::of(context);
        router = screen.router();
        if (router && screen.container() && session)
            page = new WinOfflinePlayerPage(*screen.container(), winOfflinePlaybackRequest(item, *session), close,
                                            std::move(onPosition));
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.build"), QStringLiteral("Không dựng được trang phát offline"));
    }
    // Also reached without an exception when the router, the container or the session is missing.
    // No page will ever close the session then, so it happens here.
    if (!page) {
        close();
        co_return;
    }
    // The page closes the download itself once its engine is gone.
    QCoro::Task<> running = runWinOfflinePlayerPage(router, page);
    // The caller resumes only when the page's run has ended.
    co_await std::move(running);
}

const Provider<WinOfflinePlayerLauncher> winOfflinePlayerLauncherProvider(
    "winOfflinePlayerLauncherProvider", [](Ref&) { return WinOfflinePlayerLauncher(&showWinOfflinePlayerPage); });

}  // namespace kx
