/*
 * Runs playback in a page pushed onto the root router. open() makes an inner engine, connects its
 * events to forward() and pushes the page; later calls are handed to that inner engine. Whichever
 * way the page leaves, control ends in onRouteGone(), which clears m_shown and reports the close
 * unless m_closedEmitted or m_disposed forbids it. The inner engine outlives its page and is
 * released by the next presentation, dispose() or the destructor.
 */
#include "services/player/apple/mobile_mpv_player.h"

#include "core/player/mpv_player_engine.h"
#include "services/player/apple/presented_player_page.h"
#include "services/player/desktop_hdr/texture_video_output.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/router/route_navigator.h"
#include "platform/router/router.h"

#include <QQmlEngine>

namespace kx {

// One shown page: its entry on the root stack and its state object.
struct PresentedMpvEngine::Presentation {
    // Empty until open() has pushed the page and read the new entry's key.
    QString key;
    QPointer<Router> router;
    QPointer<PresentedPlayerPage> page;
};

namespace {

std::shared_ptr<DesktopPlayerEngine> defaultInnerEngine() {
    MpvPlayerEngineOptions options;
    options.output = std::make_shared<TextureVideoOutput>();
    return std::make_shared<MpvPlayerEngine>(std::move(options));
}

// Takes the engine by value, so it lives until its dispose has finished. Errors are logged here
// and go no further, which lets releaseInner() run this with nobody awaiting it.
QCoro::Task<> disposePresentedInner(std::shared_ptr<DesktopPlayerEngine> engine) {
    try {
        QCoro::Task<> disposing = engine->dispose();
        co_await std::move(disposing);
    } catch (...) {
        logThrottled(QStringLiteral("presented.inner.dispose"), QStringLiteral("Giải phóng trình phát lỗi"));
    }
}

// The router whose root stack the navigator is: only that stack takes pushed pages.
Router* routerOf(RouteNavigator* navigator) {
    return navigator ? qobject_cast<Router*>(navigator->parent()) : nullptr;
}

// Looks through the whole stack, since the player page may lie under other pages.
bool shows(const Router& router, const QString& key) {
    for (const RouteEntry& entry : router.rootNavigator()->entries()) {
        if (entry.key == key)
            return true;
    }
    return false;
}

}  // namespace

PresentedMpvEngine::PresentedMpvEngine(RootNavigatorGetter navigator, PresentedMpvEngineOptions options,
                                       QObject* parent)
    : PlayerEngine(parent), m_navigator(std::move(navigator)), m_options(std::move(options)) {
    if (!m_options.makeInner)
        m_options.makeInner = defaultInnerEngine;
}

PresentedMpvEngine::~PresentedMpvEngine() {
    // Both flags are set before the route is removed, so onRouteGone() emits nothing from a
    // half-destroyed engine.
    m_disposed = true;
    m_closedEmitted = true;
    if (m_shown)
        removeRoute(m_shown);
    releaseInner();
}

QCoro::Task<> PresentedMpvEngine::open(PlaybackRequest request) {
    if (m_disposed)
        throw PlayerEngineStateError(presentedEngineDisposedMessage);
    if (m_inner && m_shown) {
        // A new request on the same page may end in a close of its own, so reporting is allowed
        // again.
        m_closedEmitted = false;
        std::shared_ptr<DesktopPlayerEngine> inner = m_inner;
        QCoro::Task<> opening = inner->open(std::move(request));
        co_await std::move(opening);
        co_return;
    }
    Router* router = routerOf(m_navigator ? m_navigator() : nullptr);
    if (!router)
        throw PlayerEngineStateError(presentedEngineNoNavigatorMessage);

    // An earlier presentation's engine would otherwise keep its player and cache alive.
    releaseInner();
    m_inner = m_options.makeInner();
    m_closedEmitted = false;
    // Until the first position arrives, a close reports the resume point: with resumeSec 600,
    // closing at once gives 600 and not 0.
    m_lastPositionSec = double(request.resumeSec);
    m_innerEvents = connect(m_inner.get(), &PlayerEngine::events, this, &PresentedMpvEngine::forward);

    auto presentation = std::make_shared<Presentation>();
    presentation->router = router;
    QPointer<PresentedMpvEngine> self(this);
    // Weak, so the page's close action doesn't keep the presentation alive and does nothing once
    // it is gone.
    std::weak_ptr<Presentation> weak = presentation;
    auto* page = new PresentedPlayerPage(std::move(request), m_inner.get(), m_options.offline, [self, weak] {
        if (std::shared_ptr<Presentation> shown = weak.lock(); self && shown)
            self->removeRoute(shown);
    });
    // The view owns the page once shown; until then this engine does.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    presentation->page = page;
    m_shown = presentation;

    QCoro::Task<std::optional<QVariant>> showing = router->pushPage(
        RoutePage{presentedPlayerPageView, {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page)}}});
    // The push has happened: its page is the root stack's top.
    presentation->key = router->rootNavigator()->entries().back().key;
    // Whether the push task ends with a value or an exception, the page counts as gone. open()
    // returns without waiting for that.
    spawn(
        std::move(showing),
        [self, presentation](const std::optional<QVariant>&) {
            if (self)
                self->onRouteGone(presentation);
        },
        [self, presentation](std::exception_ptr) {
            if (self)
                self->onRouteGone(presentation);
        });
}

QCoro::Task<> PresentedMpvEngine::replaceUrl(QString url, double positionSec) {
    // The local copy keeps the inner engine alive across the await, even if dispose() or a new
    // presentation drops m_inner meanwhile. With no inner engine the call does nothing; pause()
    // and stop() work the same way.
    if (std::shared_ptr<DesktopPlayerEngine> inner = m_inner) {
        QCoro::Task<> replacing = inner->replaceUrl(std::move(url), positionSec);
        co_await std::move(replacing);
    }
}

QCoro::Task<> PresentedMpvEngine::pause() {
    if (std::shared_ptr<DesktopPlayerEngine> inner = m_inner) {
        QCoro::Task<> pausing = inner->pause();
        co_await std::move(pausing);
    }
}

QCoro::Task<> PresentedMpvEngine::stop(std::optional<QString> message) {
    if (std::shared_ptr<DesktopPlayerEngine> inner = m_inner) {
        QCoro::Task<> stopping = inner->stop(std::move(message));
        co_await std::move(stopping);
    }
}

QCoro::Task<> PresentedMpvEngine::dispose() {
    if (m_disposed)
        co_return;
    // Set before the first await, so a second dispose() returns at once and removing the route
    // sends no PlayerClosed.
    m_disposed = true;
    m_closedEmitted = true;
    if (std::shared_ptr<Presentation> shown = m_shown)
        removeRoute(shown);
    m_shown.reset();
    QObject::disconnect(m_innerEvents);
    // Moving leaves m_inner null before the await, so calls arriving during the release find no
    // engine.
    std::shared_ptr<DesktopPlayerEngine> inner = std::move(m_inner);
    if (inner) {
        QCoro::Task<> disposing = disposePresentedInner(std::move(inner));
        co_await std::move(disposing);
    }
}

// Passes inner events on and remembers what a later PlayerClosed must carry. When the inner engine
// reports the close itself, the flag is set before the event goes out, so the page's removal
// doesn't report a second one.
void PresentedMpvEngine::forward(const PlayerEvent& event) {
    if (const auto* position = std::get_if<PlayerPosition>(&event)) {
        m_lastPositionSec = position->positionSec;
        // A duration of zero doesn't overwrite one already known.
        if (position->durationSec > 0)
            m_lastDurationSec = position->durationSec;
    } else if (std::holds_alternative<PlayerClosed>(event)) {
        m_closedEmitted = true;
    }
    if (!m_disposed)
        emit events(event);
}

// By value: taking the page away may forget the current presentation meanwhile.
void PresentedMpvEngine::removeRoute(std::shared_ptr<Presentation> presentation) {
    // Ignores a presentation that has already ended or been replaced.
    if (!presentation || presentation != m_shown)
        return;
    if (Router* router = presentation->router; router && shows(*router, presentation->key)) {
        // Only the top entry can be popped; popping while another page covers the player would
        // take that page away instead.
        if (router->rootNavigator()->entries().back().key == presentation->key)
            router->pop();
        else
            router->removePage(presentation->key);
    }
    // Called directly rather than left to the push task; whichever comes second finds m_shown
    // changed and returns.
    onRouteGone(presentation);
}

void PresentedMpvEngine::onRouteGone(std::shared_ptr<Presentation> presentation) {
    if (!presentation || presentation != m_shown)
        return;
    // Cleared before the event is emitted, so a listener that calls open() from its PlayerClosed
    // handler starts a fresh presentation.
    m_shown.reset();
    // A page whose view never began is still this engine's.
    if (PresentedPlayerPage* page = presentation->page; page && !page->parent())
        page->deleteLater();
    if (m_closedEmitted || m_disposed)
        return;
    m_closedEmitted = true;
    emit events(PlayerClosed{m_lastPositionSec, m_lastDurationSec});
}

void PresentedMpvEngine::releaseInner() {
    // Disconnected first, so events sent while the old engine shuts down don't reach forward().
    // The release runs detached because the destructor can't await.
    QObject::disconnect(m_innerEvents);
    if (std::shared_ptr<DesktopPlayerEngine> inner = std::move(m_inner))
        spawnDetached(disposePresentedInner(std::move(inner)));
}

}  // namespace kx
