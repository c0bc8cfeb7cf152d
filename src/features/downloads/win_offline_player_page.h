// The desktop offline player page's own work: an engine of its own (after the shared
// player is asked to stop), the episode opened with the saved subtitle style, a restyle
// when the style changes, the watch position reported once, and the release of the
// engine and the opened download when the page goes.
#pragma once

#include "core/player/playback_request.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class ProviderContainer;
struct SubtitleStyle;

using WinOfflineEngineFactory = std::function<std::shared_ptr<DesktopPlayerEngine>()>;
// A new libmpv engine with its default settings.
extern const Provider<WinOfflineEngineFactory> winOfflineEngineFactoryProvider;

class WinOfflinePlayerPage : public QObject {
    Q_OBJECT
public:
    WinOfflinePlayerPage(ProviderContainer& container, PlaybackRequest request, std::function<void()> close,
                         std::function<void(double positionSec, double durationSec)> onPosition,
                         QObject* parent = nullptr);
    // Shuts down when that has not happened yet.
    ~WinOfflinePlayerPage() override;

    // Stops the shared player, makes the engine, listens to it and starts opening.
    void start();
    DesktopPlayerEngine* engine() const { return m_engine.get(); }
    const PlaybackRequest& request() const { return m_request; }
    // The request names an external subtitle file: the style menu and shortcuts show.
    bool hasExternalSubtitle() const;

    // Opens the request, its subtitle prepared in the saved style when it has one.
    QCoro::Task<> openRequest(PlaybackRequest request);
    // After the subtitle panel closed: reloads the subtitle in the new style, or reopens
    // the episode where it is when that cannot be done. Never throws.
    QCoro::Task<> subtitlePanelClosed();
    // Reports the position once, when it is above 0.
    void report();
    // Report, stop listening, dispose the engine, then close the opened download. A
    // failing dispose still closes it. Runs once; never throws.
    QCoro::Task<> shutdown();

private:
    QCoro::Task<std::optional<SubtitleStyle>> savedStyle();

    ProviderContainer& m_container;
    PlaybackRequest m_request;
    std::function<void()> m_close;
    std::function<void(double, double)> m_onPosition;
    std::shared_ptr<DesktopPlayerEngine> m_engine;
    QMetaObject::Connection m_events;
    double m_lastPositionSec = 0;
    double m_lastDurationSec = 0;
    bool m_reported = false;
    bool m_shutDown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<SubtitleStyle> m_appliedStyle;
};

}  // namespace kx
