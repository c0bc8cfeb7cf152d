/*
 * Plays a free HD episode on the desktop and moves on to its next source when one fails. begin()
 * takes the view as parent, follows the engine that desktopPlayerEngineProvider holds and builds
 * the player screen around it. Engine events then store the watch position and, on an error,
 * advance m_index, from which the arguments and the request are built again. The launcher at the
 * end pushes the page and deletes it only if no view took it over.
 */
#include "features/free_hd/free_hd_desktop_player_page.h"

#include "core/player/player_engine.h"
#include "core/player/player_event.h"
#include "features/free_hd/free_hd_resume_memory.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_window_fullscreen.h"
#include "services/player/shared_player_controller.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/win_player_screen.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

#include <QQmlEngine>

#include <algorithm>

namespace kx {

// The starting index is forced into the list: with 3 sources, 5 becomes 2 and -1 becomes 0. An
// empty list gets 0 without clamping, because the upper bound would be -1, below the lower one.
FreeHdDesktopPlayerPage::FreeHdDesktopPlayerPage(ProviderContainer& container, FreeHdPlayerArgs args, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_args(std::move(args)),
      m_index(m_args.sources.isEmpty() ? 0 : std::clamp(m_args.initialIndex, 0, int(m_args.sources.size()) - 1)) {}

// Only the event connection is cut. The engine belongs to its provider and is not disposed here.
FreeHdDesktopPlayerPage::~FreeHdDesktopPlayerPage() {
    QObject::disconnect(m_events);
}

QObject* FreeHdDesktopPlayerPage::playerObject() const {
    return m_player;
}

void FreeHdDesktopPlayerPage::begin(QQuickItem* view, QQuickItem* videoHost) {
    // An empty source list stops here, before the page gets a parent; playerArgs() could not index
    // such a list.
    if (!view || m_player || m_args.sources.isEmpty())
        return;
    setParent(view);
    m_view = view;
    // Only this page plays.
    stopSharedPlayerSoon(m_container.notifier(sharedPlayerControllerProvider));
    // m_engine is set only by follow(), so the check below relies on the listener having run
    // during this call. m_player is still null at that point, hence the test inside.
    m_engineSub = m_container.listen(
        desktopPlayerEngineProvider,
        [this](const std::shared_ptr<DesktopPlayerEngine>& engine) {
            follow(engine);
            if (m_player)
                m_player->setEngine(engine.get());
        },
        true);
    if (!m_engine)
        return;
    if (videoHost) {
        // The picture exists before the stream opens: its renderer then never changes hands
        // while the stream plays, which would turn the video off.
        if (QQuickItem* video = m_engine->buildVideo()) {
            m_video = video;
            video->setParentItem(videoHost);
            video->setParent(videoHost);
            video->setSize(videoHost->size());
        }
    }
    m_player = new WinPlayerScreen(playerArgs(), this);
    emit playerChanged();
}

// Keeps exactly one engine connected. The old connection is cut first, so a replaced engine can no
// longer store positions or switch sources; a null engine leaves nothing connected.
void FreeHdDesktopPlayerPage::follow(const std::shared_ptr<DesktopPlayerEngine>& engine) {
    if (engine == m_engine)
        return;
    QObject::disconnect(m_events);
    m_engine = engine;
    if (m_engine)
        m_events = connect(m_engine.get(), &PlayerEngine::events, this, &FreeHdDesktopPlayerPage::onEvent);
}

WinPlayerScreenArgs FreeHdDesktopPlayerPage::playerArgs() const {
    WinPlayerScreenArgs args;
    args.request = freeHdPlaybackRequest(m_args, m_index, resumeSec());
    args.engine = m_engine.get();
    args.autoOpen = true;
    args.bitrateKbps = 0;
    args.netKind = NetKind::other;
    args.sourceLabel = QStringLiteral("nguonc · ") + m_args.sources.at(m_index).server;
    args.thumbnailLoader = std::make_shared<HttpThumbnailTrackLoader>(std::chrono::seconds(10));
    args.fullscreen = std::make_shared<NativeWindowFullscreen>();
    args.startFullscreen = false;
    args.escapeLeaves = true;
    args.container = &m_container;
    args.video = m_video;
    return args;
}

// The position is kept per episode, not per source, so the next source goes on from where the
// failed one stopped.
qint64 FreeHdDesktopPlayerPage::resumeSec() const {
    return m_container.read(freeHdResumeMemoryProvider)->resumeSecOf(m_args.slug, m_args.episodeKey);
}

void FreeHdDesktopPlayerPage::onEvent(const PlayerEvent& event) {
    // Only while the page is shown; at the last source the player shows the error.
    if (!m_view || !m_player)
        return;
    // Where the viewer is, kept for the run so that opening the episode again goes on from there.
    if (const auto* position = std::get_if<PlayerPosition>(&event))
        m_container.read(freeHdResumeMemoryProvider)
            ->remember(m_args.slug, m_args.episodeKey, position->positionSec, position->durationSec);
    // An error event matches neither of these two and stores nothing, so the last remembered
    // position stands when the next source is opened.
    if (const auto* closed = std::get_if<PlayerClosed>(&event))
        m_container.read(freeHdResumeMemoryProvider)
            ->remember(m_args.slug, m_args.episodeKey, closed->positionSec, closed->durationSec);
    if (!std::holds_alternative<PlayerError>(event))
        return;
    // Sources are tried in order without wrapping round: of 3, an error at index 0 moves to 1, and
    // an error at index 2 changes nothing.
    const int next = m_index + 1;
    if (next >= m_args.sources.size())
        return;
    // Must be advanced before the calls below, as playerArgs() and the new request both pick their
    // source by m_index.
    m_index = next;
    m_player->updateArgs(playerArgs());
    const std::shared_ptr<DesktopPlayerEngine> engine = m_container.read(desktopPlayerEngineProvider);
    if (!engine)
        return;
    // A failed open is only logged here; moving on to a further source takes another PlayerError
    // event.
    spawn(
        engine->open(freeHdPlaybackRequest(m_args, m_index, resumeSec())), [] {},
        [](std::exception_ptr) {
            logThrottled(QStringLiteral("freeHd.player.open"), QStringLiteral("Không mở được nguồn tiếp theo"));
        });
}

const QUrl freeHdDesktopPlayerPageView(QStringLiteral("qrc:/Korvanta/features/free_hd/FreeHdDesktopPlayerPage.qml"));

QCoro::Task<> showFreeHdDesktopPlayerPage(QQuickItem* context, FreeHdPlayerArgs args) {
    QPointer<FreeHdDesktopPlayerPage> page;
    try {
        const ScreenContext screen = ScreenContext::of(context);
        QPointer<Router> router = screen.router();
        if (!router || !screen.container())
            co_return;
        page = new FreeHdDesktopPlayerPage(*screen.container(), std::move(args));
        // The page's view owns it once shown; until then this call does.
        QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
        QCoro::Task<std::optional<QVariant>> showing = router->pushPage(
            RoutePage{freeHdDesktopPlayerPageView, {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}}});
        co_await std::move(showing);
    } catch (...) {
        logThrottled(QStringLiteral("freeHd.player.show"), QStringLiteral("Không mở được trang phát"));
    }
    // There is no parent when the push failed or begin() returned early, and then nobody else
    // would delete the page. Once begin() has set one, the view deletes it, and the QPointer is
    // null if that has already happened.
    if (page && !page->parent())
        delete page.data();
}

const Provider<FreeHdDesktopPlayerLauncher> freeHdDesktopPlayerLauncherProvider(
    "freeHdDesktopPlayerLauncherProvider", [](Ref&) { return FreeHdDesktopPlayerLauncher(&showFreeHdDesktopPlayerPage); });

}  // namespace kx
