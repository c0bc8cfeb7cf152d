// The offline player's engine on this desktop build: a libmpv engine that, when it opens
// an episode, shows the offline player page over itself on the root navigator, and takes
// that page down when it is released. Everything else is the inner engine's.
#pragma once

#include "core/player/player_engine.h"
#include "features/downloads/win_offline_player_page.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class PresentedOfflineEngine final : public DesktopPlayerEngine {
    Q_OBJECT
public:
    using RouterGetter = std::function<Router*()>;

    // `router` is asked at each open: the router shown then. Without one the episode
    // plays without a page.
    PresentedOfflineEngine(ProviderContainer& container, RouterGetter router,
                           std::shared_ptr<DesktopPlayerEngine> inner, QObject* parent = nullptr);
    ~PresentedOfflineEngine() override;

    // Shows the page (once) and opens the request in the inner engine.
    QCoro::Task<> open(PlaybackRequest request) override;
    // Takes the page down, then releases the inner engine.
    QCoro::Task<> dispose() override;

    QCoro::Task<> replaceUrl(QString url, double positionSec) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop(std::optional<QString> message = std::nullopt) override;
    const DesktopPlayerStatus& status() const override;
    QQuickItem* buildVideo() override;
    QCoro::Task<> playOrPause() override;
    QCoro::Task<> seekTo(double seconds) override;
    QCoro::Task<> seekBy(double seconds) override;
    QCoro::Task<> setRate(double rate) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> setMuted(bool muted) override;
    QCoro::Task<> selectAudioTrack(QString trackId) override;
    QCoro::Task<> setSubtitlesEnabled(bool enabled) override;
    QCoro::Task<> reloadSubtitle(QString address, bool appFile, bool infoOnly) override;
    QCoro::Task<> skipIntro() override;
    QCoro::Task<> resume() override;
    QCoro::Task<> close() override;

    // The page shown now, if any.
    WinOfflinePlayerPage* page() const { return m_page; }

private:
    void present(const PlaybackRequest& request);
    void takeDown();

    ProviderContainer& m_container;
    RouterGetter m_router;
    std::shared_ptr<DesktopPlayerEngine> m_inner;
    QPointer<Router> m_shownOn;
    QPointer<WinOfflinePlayerPage> m_page;
};

}  // namespace kx
