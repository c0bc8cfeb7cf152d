/*
 * Wraps a shared inner engine: playback calls go straight to it and its signals are emitted again
 * from here, while a page on the router's root navigator presents that same inner engine. Opening
 * puts the page up before the request reaches the inner engine; disposing or destroying the
 * wrapper pops it if it is the top entry. While m_page is set, further opens reuse the page, and
 * it is cleared once the page's run has ended.
 */
#include "features/downloads/presented_offline_engine.h"

#include "core/player/desktop_player_status.h"
#include "features/downloads/win_offline_player_page.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"

namespace kx {

PresentedOfflineEngine::PresentedOfflineEngine(ProviderContainer& container, RouterGetter router,
                                               std::shared_ptr<DesktopPlayerEngine> inner, QObject* parent)
    : DesktopPlayerEngine(parent), m_container(container), m_router(std::move(router)), m_inner(std::move(inner)) {
    connect(m_inner.get(), &PlayerEngine::events, this, &PlayerEngine::events);
    connect(m_inner.get(), &DesktopPlayerEngine::statusChanged, this, &DesktopPlayerEngine::statusChanged);
}

PresentedOfflineEngine::~PresentedOfflineEngine() {
    takeDown();
}

// Without a router m_page stays null, so the next open tries again.
void PresentedOfflineEngine::present(const PlaybackRequest& request) {
    if (m_page)
        return;  // the page shows whatever the engine opens next
    Router* router = m_router ? m_router() : nullptr;
    if (!router)
        return;
    // Remembered because the getter may return another router later, and the pop has to happen on
    // the one that got the page.
    m_shownOn = router;
    m_page = WinOfflinePlayerPage::presenting(m_container, m_inner, request);
    // The page can outlast this engine, so the callback checks the guarded pointer first. The raw
    // page pointer is only compared, never dereferenced, and the comparison keeps the end of an
    // earlier page from clearing a newer one.
    QPointer<PresentedOfflineEngine> self(this);
    WinOfflinePlayerPage* shown = m_page;
    // Once the page has left (the viewer closed it), the next open shows a new one.
    spawn(
        runWinOfflinePlayerPage(m_shownOn, m_page),
        [self, shown] {
            if (self && self->m_page == shown)
                self->m_page.clear();
        },
        [](std::exception_ptr) {});
}

void PresentedOfflineEngine::takeDown() {
    if (!m_page || !m_shownOn)
        return;
    const auto& entries = m_shownOn->rootNavigator()->entries();
    // pop() removes whatever is on top, so the top entry must be this very page. With a dialog
    // over it, for example, nothing is popped.
    const bool onTop = !entries.empty() && entries.back().pushed &&
                       entries.back().page.properties.value(QStringLiteral("page")).value<QObject*>() == m_page;
    if (onTop)
        m_shownOn->pop();
}

QCoro::Task<> PresentedOfflineEngine::open(PlaybackRequest request) {
    // Has to come before the move below, which empties the request.
    present(request);
    // The local copy keeps the inner engine alive until the open has finished, even if this
    // wrapper is destroyed meanwhile.
    std::shared_ptr<DesktopPlayerEngine> inner = m_inner;
    QCoro::Task<> opening = inner->open(std::move(request));
    co_await std::move(opening);
}

QCoro::Task<> PresentedOfflineEngine::dispose() {
    // The page presents the inner engine, so it is popped before that engine is released.
    takeDown();
    std::shared_ptr<DesktopPlayerEngine> inner = m_inner;
    QCoro::Task<> disposing = inner->dispose();
    co_await std::move(disposing);
}

const DesktopPlayerStatus& PresentedOfflineEngine::status() const {
    return m_inner->status();
}
QQuickItem* PresentedOfflineEngine::buildVideo() {
    return m_inner->buildVideo();
}
// Not a coroutine: the inner engine's task is handed back as it is, so nothing here runs once the
// call has returned. The calls below work the same way.
QCoro::Task<> PresentedOfflineEngine::replaceUrl(QString url, double positionSec) {
    return m_inner->replaceUrl(std::move(url), positionSec);
}
QCoro::Task<> PresentedOfflineEngine::pause() {
    return m_inner->pause();
}
QCoro::Task<> PresentedOfflineEngine::stop(std::optional<QString> message) {
    return m_inner->stop(std::move(message));
}
QCoro::Task<> PresentedOfflineEngine::playOrPause() {
    return m_inner->playOrPause();
}
QCoro::Task<> PresentedOfflineEngine::seekTo(double seconds) {
    return m_inner->seekTo(seconds);
}
QCoro::Task<> PresentedOfflineEngine::seekBy(double seconds) {
    return m_inner->seekBy(seconds);
}
QCoro::Task<> PresentedOfflineEngine::setRate(double rate) {
    return m_inner->setRate(rate);
}
QCoro::Task<> PresentedOfflineEngine::setVolume(double volume) {
    return m_inner->setVolume(volume);
}
QCoro::Task<> PresentedOfflineEngine::setMuted(bool muted) {
    return m_inner->setMuted(muted);
}
QCoro::Task<> PresentedOfflineEngine::selectAudioTrack(QString trackId) {
    return m_inner->selectAudioTrack(std::move(trackId));
}
QCoro::Task<> PresentedOfflineEngine::setSubtitlesEnabled(bool enabled) {
    return m_inner->setSubtitlesEnabled(enabled);
}
QCoro::Task<> PresentedOfflineEngine::reloadSubtitle(QString address, bool appFile, bool infoOnly) {
    return m_inner->reloadSubtitle(std::move(address), appFile, infoOnly);
}
QCoro::Task<> PresentedOfflineEngine::skipIntro() {
    return m_inner->skipIntro();
}
QCoro::Task<> PresentedOfflineEngine::resume() {
    return m_inner->resume();
}
// Leaves the page up; only dispose() and the destructor take it down.
QCoro::Task<> PresentedOfflineEngine::close() {
    return m_inner->close();
}

}  // namespace kx
