/*
 * Connects the pushed view with the player screen. The view calls begin(), which hands the page to
 * the view, places the engine's video item and then creates the screen from playerArgs(); that
 * screen opens the request by itself. Its exit travels through close() to the action given by the
 * presenting engine, which removes the route.
 */
#include "services/player/apple/presented_player_page.h"

#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/win_player_screen.h"
#include "services/player/window_fullscreen.h"

namespace kx {

const QUrl presentedPlayerPageView(QStringLiteral("qrc:/Korvanta/features/player/apple/PresentedPlayerPage.qml"));

PresentedPlayerPage::PresentedPlayerPage(PlaybackRequest request, DesktopPlayerEngine* engine, bool offline,
                                         std::function<void()> close, QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_engine(engine), m_offline(offline), m_close(std::move(close)) {}

void PresentedPlayerPage::begin(QQuickItem* view, QQuickItem* videoHost) {
    // A repeated call does nothing once the screen exists, and a page whose engine is already gone
    // builds no screen.
    if (!view || m_player || !m_engine)
        return;
    // From here the page is deleted with the view. The presenting engine also checks this parent
    // to tell whether it must delete the page itself.
    setParent(view);
    if (videoHost) {
        // The picture exists before the stream opens, so its renderer never changes hands.
        if (QQuickItem* video = m_engine->buildVideo()) {
            m_video = video;
            video->setParentItem(videoHost);
            // setParentItem places the item in the scene, while setParent makes the host its
            // owner.
            video->setParent(videoHost);
            video->setSize(videoHost->size());
        }
    }
    // Comes after the video is placed because playerArgs() passes m_video on. As a child, the
    // screen is deleted with the page.
    m_player = new WinPlayerScreen(playerArgs(), this);
    emit playerChanged();
}

WinPlayerScreenArgs PresentedPlayerPage::playerArgs() {
    WinPlayerScreenArgs args;
    args.request = m_request;
    args.engine = m_engine;
    args.autoOpen = true;
    args.offline = m_offline;
    args.netKind = NetKind::other;
    args.sourceLabel = presentedSourceLabel;
    args.thumbnailLoader = std::make_shared<HttpThumbnailTrackLoader>(std::chrono::seconds(10));
    args.clock = std::make_shared<SystemSessionClock>();
    args.fullscreen = std::make_shared<NoopWindowFullscreen>();
    args.startFullscreen = false;
    args.video = m_video;
    // The exit callback may outlive the page, so it holds a guarded pointer.
    QPointer<PresentedPlayerPage> self(this);
    args.onExit = [self] {
        if (self)
            self->close();
    };
    return args;
}

void PresentedPlayerPage::close() {
    if (m_close)
        m_close();
}

QObject* PresentedPlayerPage::playerObject() const {
    return m_player;
}

}  // namespace kx
