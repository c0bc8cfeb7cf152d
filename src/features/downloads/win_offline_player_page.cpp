/*
 * Plays one opened download, from making the engine to releasing it. runWinOfflinePlayerPage
 * pushes the view and waits; begin(), given that view, starts the engine, places its picture, sets
 * the request opening and builds the player screen. Engine events keep the last known position,
 * which report() hands on once. The destructor and the pushing coroutine both lead to shutdown(),
 * where m_shutDown lets only the first caller do the work. openRequest and subtitlePanelClosed
 * hold their own share of the engine while they wait, and test m_alive before m_shutDown because
 * the page itself may be deleted meanwhile.
 */
#include "features/downloads/win_offline_player_page.h"

#include "core/player/desktop_player_status.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/player_event.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_style_controller.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "services/player/native_window_fullscreen.h"
#include "services/player/shared_player_controller.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/win_player_screen.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QQmlEngine>

#include <cmath>

namespace kx {

const Provider<WinOfflineEngineFactory> winOfflineEngineFactoryProvider(
    "winOfflineEngineFactoryProvider", [](Ref&) -> WinOfflineEngineFactory {
        // The provider yields a function, not an engine, so each call makes a fresh one that its
        // caller must dispose.
        return []() -> std::shared_ptr<DesktopPlayerEngine> {
            MpvPlayerEngineOptions options;
            options.output = std::make_shared<TextureVideoOutput>();
            return std::make_shared<MpvPlayerEngine>(std::move(options));
        };
    });

namespace {

// Keeps the styler for as long as the preparation runs.
QCoro::Task<PlaybackRequest> winOfflinePrepare(std::shared_ptr<HlsSubtitleStyler> styler, PlaybackRequest request,
                                               SubtitleStyle style) {
    QCoro::Task<PlaybackRequest> preparing = prepareDesktopSubtitleRequest(std::move(request), std::move(style), *styler);
    co_return co_await std::move(preparing);
}

}  // namespace

WinOfflinePlayerPage::WinOfflinePlayerPage(ProviderContainer& container, PlaybackRequest request,
                                           std::function<void()> close,
                                           std::function<void(double, double)> onPosition, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_request(std::move(request)),
      m_close(std::move(close)),
      m_onPosition(std::move(onPosition)) {}

// Reached when the owning view dies or the runner deletes the page. shutdown() may still be
// waiting when the members are destroyed, so it must not touch them after its first wait.
WinOfflinePlayerPage::~WinOfflinePlayerPage() {
    *m_alive = false;
    if (!m_shutDown)
        spawnDetached(shutdown());
}

// A missing address and an empty one both count as no external subtitle; openRequest makes the
// same test on the request it is given.
bool WinOfflinePlayerPage::hasExternalSubtitle() const {
    return m_request.subtitleUrl && !m_request.subtitleUrl->isEmpty();
}

// The engine is set here, so start() neither makes one nor stops the shared player. The empty
// callbacks leave report() and shutdown() with nothing to call. The new page has no parent, so the
// caller owns it until begin() gives it to a view.
WinOfflinePlayerPage* WinOfflinePlayerPage::presenting(ProviderContainer& container,
                                                       std::shared_ptr<DesktopPlayerEngine> engine,
                                                       PlaybackRequest request) {
    auto* page = new WinOfflinePlayerPage(container, std::move(request), {}, {});
    page->m_engine = std::move(engine);
    page->m_presenting = true;
    return page;
}

void WinOfflinePlayerPage::start(QQuickItem* videoHost) {
    // m_started stays set for good, so a second call never makes another engine, and a page
    // already shut down is not brought back to life.
    if (m_started || m_shutDown)
        return;
    m_started = true;
    if (!m_presenting) {
        // Only this page plays.
        stopSharedPlayerSoon(m_container.notifier(sharedPlayerControllerProvider));
        m_engine = m_container.read(winOfflineEngineFactoryProvider)();
    }
    if (!m_engine)
        return;
    if (videoHost) {
        // The picture exists before the file opens: its renderer then never changes hands
        // while the file plays, which would turn the video off.
        if (QQuickItem* video = m_engine->buildVideo()) {
            m_video = video;
            video->setParentItem(videoHost);
            video->setParent(videoHost);
            video->setSize(videoHost->size());
        }
    }
    if (m_presenting)
        return;  // its owner opens and follows the engine
    // Connected before the request is sent off below, so that events sent during opening are not
    // missed. A close event reports straight away, without waiting for shutdown().
    m_events = connect(m_engine.get(), &PlayerEngine::events, this, [this](const PlayerEvent& event) {
        if (const auto* position = std::get_if<PlayerPosition>(&event)) {
            m_lastPositionSec = position->positionSec;
            m_lastDurationSec = position->durationSec;
        } else if (const auto* closed = std::get_if<PlayerClosed>(&event)) {
            m_lastPositionSec = closed->positionSec;
            m_lastDurationSec = closed->durationSec;
            report();
        }
    });
    // openRequest works on a copy. m_request keeps the original subtitle address, which later
    // restyles start from.
    spawnDetached(openRequest(m_request));
}

void WinOfflinePlayerPage::begin(QQuickItem* view, QQuickItem* videoHost) {
    // Nothing is taken over on these returns: without a view the page keeps its current parent,
    // and a second call cannot build a second player.
    if (!view || m_player || m_shutDown)
        return;
    setParent(view);
    // Must come before playerArgs(), which reads the m_engine and m_video that this call sets.
    start(videoHost);
    if (!m_engine)
        return;
    m_player = new WinPlayerScreen(playerArgs(), this);
    emit playerChanged();
}

WinPlayerScreenArgs WinOfflinePlayerPage::playerArgs() {
    WinPlayerScreenArgs args;
    args.request = m_request;
    args.engine = m_engine.get();
    args.autoOpen = false;  // the page opens the episode itself
    args.offline = true;
    args.thumbnailLoader = std::make_shared<HttpThumbnailTrackLoader>(std::chrono::seconds(10));
    args.fullscreen = std::make_shared<NativeWindowFullscreen>();
    args.startFullscreen = false;
    args.container = &m_container;
    args.video = m_video;
    if (hasExternalSubtitle()) {
        args.subtitleAdjustable = true;
        // The player screen holds this callback, so it goes through a QPointer and does nothing
        // once the page is deleted.
        QPointer<WinOfflinePlayerPage> self(this);
        args.onSubtitlePanelClosed = [self] {
            if (self)
                spawnDetached(self->subtitlePanelClosed());
        };
    }
    return args;
}

QObject* WinOfflinePlayerPage::playerObject() const {
    return m_player;
}

// Gives the saved style, waiting for a first load when there is no value yet. A failed load or an
// exception comes back as nullopt, which openRequest takes as "open the subtitle unchanged" and
// subtitlePanelClosed as "change nothing".
QCoro::Task<std::optional<SubtitleStyle>> WinOfflinePlayerPage::savedStyle() {
    try {
        AsyncValue<SubtitleStyle> current = m_container.read(subtitleStyleProvider);
        // A reload that still carries its earlier value is not waited for; that value is used at
        // once.
        if (current.isLoading() && !current.hasValue()) {
            auto loaded = Completion::make();
            ProviderSubscription waiting =
                m_container.listen(subtitleStyleProvider, [loaded](const AsyncValue<SubtitleStyle>& next) {
                    // Any end of loading wakes the wait, an error included, or the episode would
                    // never open. The provider may notify again afterwards, hence the isCompleted
                    // test.
                    if (!next.isLoading() && !loaded->isCompleted())
                        loaded->complete();
                });
            co_await *loaded;
            current = m_container.read(subtitleStyleProvider);
        }
        if (!current.hasValue())
            co_return std::nullopt;
        co_return current.value();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> WinOfflinePlayerPage::openRequest(PlaybackRequest request) {
    std::weak_ptr<bool> alive = m_alive;
    // shutdown() moves m_engine away, so this share keeps the engine object in existence across
    // the waits below.
    std::shared_ptr<DesktopPlayerEngine> engine = m_engine;
    if (!engine)
        co_return;
    if (!(request.subtitleUrl && !request.subtitleUrl->isEmpty())) {
        QCoro::Task<> opening = engine->open(std::move(request));
        co_await std::move(opening);
        co_return;
    }
    QCoro::Task<std::optional<SubtitleStyle>> reading = savedStyle();
    const std::optional<SubtitleStyle> style = co_await std::move(reading);
    // The order matters: m_shutDown is a member and may be read only once the lock shows that the
    // page still exists.
    if (!alive.lock() || m_shutDown)
        co_return;
    // Remembered so that subtitlePanelClosed can compare the next saved style with the one this
    // opening used.
    m_appliedStyle = style ? std::make_shared<SubtitleStyle>(*style) : nullptr;
    if (style) {
        // A subtitle that cannot be rewritten plays as it is rather than not at all.
        try {
            QCoro::Task<PlaybackRequest> preparing =
                winOfflinePrepare(m_container.read(hlsSubtitleStylerProvider), request, *style);
            request = co_await std::move(preparing);
        } catch (...) {
            logThrottled(QStringLiteral("offline.page.style"), QStringLiteral("Không áp được kiểu phụ đề offline"));
        }
        if (!alive.lock() || m_shutDown)
            co_return;
    }
    QCoro::Task<> opening = engine->open(std::move(request));
    co_await std::move(opening);
    // Subtitle visibility is set only after the open has finished, and only when a saved style was
    // read.
    if (style && alive.lock() && !m_shutDown) {
        QCoro::Task<> showing = engine->setSubtitlesEnabled(style->show);
        co_await std::move(showing);
    }
}

// Compares the saved style with the applied one and takes the lightest step that shows the change:
// nothing, a reload of the subtitle alone, or a reopening of the whole episode.
QCoro::Task<> WinOfflinePlayerPage::subtitlePanelClosed() {
    std::weak_ptr<bool> alive = m_alive;
    std::shared_ptr<DesktopPlayerEngine> engine = m_engine;
    QCoro::Task<std::optional<SubtitleStyle>> reading = savedStyle();
    const std::optional<SubtitleStyle> style = co_await std::move(reading);
    if (!style || !alive.lock() || m_shutDown || !engine || !hasExternalSubtitle())
        co_return;
    // This is the original address, never a file the styler made, so restyling twice does not
    // stack one rewrite on another.
    const QString address = *m_request.subtitleUrl;
    const std::optional<SubtitleStyle> applied =
        m_appliedStyle ? std::optional<SubtitleStyle>(*m_appliedStyle) : std::nullopt;
    const SubtitleChangeAction action = subtitleChangeAction(applied, true, m_request.kind, *style);
    if (action == SubtitleChangeAction::none)
        co_return;
    m_appliedStyle = std::make_shared<SubtitleStyle>(*style);
    try {
        std::shared_ptr<HlsSubtitleStyler> styler = m_container.read(hlsSubtitleStylerProvider);
        QString picked = address;
        if (action == SubtitleChangeAction::reloadInfoOnly) {
            QCoro::Task<QString> making = styler->infoOnlyPath(address, m_request.headers, style->timeOffsetSec);
            picked = co_await std::move(making);
        } else if (action == SubtitleChangeAction::reloadStyled) {
            QCoro::Task<QString> making = styler->styledPath(address, *style, m_request.headers);
            picked = co_await std::move(making);
        }
        if (!alive.lock() || m_shutDown)
            co_return;
        // A styler that returns the address it was given has produced no new file, so that case
        // falls through to reopening. reloadExternal is the exception: it loads the original
        // address again on purpose.
        if (picked != address || action == SubtitleChangeAction::reloadExternal) {
            QCoro::Task<> reloading = engine->reloadSubtitle(picked, action != SubtitleChangeAction::reloadExternal,
                                                             action == SubtitleChangeAction::reloadInfoOnly);
            co_await std::move(reloading);
            co_return;
        }
    } catch (...) {
        // Reopening below shows the new style all the same.
    }
    if (!alive.lock() || m_shutDown)
        co_return;
    PlaybackRequest again = m_request;
    // Rounded down to whole seconds, so playback never skips ahead: 83.9 resumes at 83. The
    // position is read from the engine now, not from the last event.
    again.resumeSec = static_cast<qint64>(std::floor(engine->status().positionSec));
    try {
        QCoro::Task<> reopening = openRequest(std::move(again));
        co_await std::move(reopening);
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.reopen"), QStringLiteral("Mở lại tập offline lỗi"));
    }
}

// Called on the close event and again from shutdown(); the first call with a position above 0
// wins. A call at 0 does not use up the single report, so a later one can still deliver.
void WinOfflinePlayerPage::report() {
    if (m_reported)
        return;
    double position = m_lastPositionSec;
    double duration = m_lastDurationSec;
    if (m_engine) {
        // Events may not have brought a position yet. With 0 stored and the engine at 12.5, 12.5
        // is reported.
        if (position <= 0)
            position = m_engine->status().positionSec;
        if (duration <= 0)
            duration = m_engine->status().durationSec;
    }
    if (position <= 0)
        return;
    // Set before the callback runs, so a callback that throws is not called a second time by
    // shutdown().
    m_reported = true;
    if (m_onPosition)
        m_onPosition(position, duration);
}

QCoro::Task<> WinOfflinePlayerPage::shutdown() {
    if (m_shutDown)
        co_return;
    // Set before anything can wait, so a second call made while the engine is being disposed
    // returns at once.
    m_shutDown = true;
    try {
        // Has to run while m_engine is still in place, since report() may ask it for the position.
        report();
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.report"), QStringLiteral("Lưu vị trí xem offline lỗi"));
    }
    // Events sent while the engine is being disposed no longer reach the page.
    QObject::disconnect(m_events);
    std::shared_ptr<DesktopPlayerEngine> engine = std::move(m_engine);
    if (m_presenting)
        engine.reset();  // its owner disposes it
    std::function<void()> close = std::move(m_close);
    // The page may be gone once the engine is disposed: only locals below.
    try {
        if (engine) {
            QCoro::Task<> disposing = engine->dispose();
            co_await std::move(disposing);
        }
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.dispose"), QStringLiteral("Giải phóng trình phát offline lỗi"));
    }
    // The download is closed after the engine has let go of it. This step has its own try block,
    // so it also runs when there was no engine or disposing it threw.
    try {
        if (close)
            close();
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.close"), QStringLiteral("Đóng bản đã tải lỗi"));
    }
}

const QUrl winOfflinePlayerPageView(QStringLiteral("qrc:/Korvanta/features/downloads/WinOfflinePlayerPage.qml"));

// With no router, or when the push throws, control still reaches shutdown(), so the opened
// download is closed even though the page was never shown.
QCoro::Task<> runWinOfflinePlayerPage(QPointer<Router> router, QPointer<WinOfflinePlayerPage> page) {
    try {
        if (router && page) {
            // The page's view owns it once shown; until then the caller does.
            QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
            QCoro::Task<std::optional<QVariant>> showing = router->pushPage(
                RoutePage{winOfflinePlayerPageView, {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}}});
            co_await std::move(showing);
        }
    } catch (...) {
        logThrottled(QStringLiteral("offline.page.show"), QStringLiteral("Không mở được trang phát offline"));
    }
    if (!page)
        co_return;  // gone with its view, which shut it down
    QCoro::Task<> shuttingDown = page->shutdown();
    co_await std::move(shuttingDown);
    // Tested again because the view may have deleted the page during the wait. A page with a
    // parent is left to that parent; deleting it here would take it from under its view.
    if (page && !page->parent())
        delete page.data();
}

}  // namespace kx
