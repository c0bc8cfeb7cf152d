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
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class ProviderContainer;
class Router;
class WinPlayerScreen;
struct SubtitleStyle;
struct WinPlayerScreenArgs;

using WinOfflineEngineFactory = std::function<std::shared_ptr<DesktopPlayerEngine>()>;
// A new libmpv engine with its default settings.
extern const Provider<WinOfflineEngineFactory> winOfflineEngineFactoryProvider;

class WinOfflinePlayerPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WinOfflinePlayerPageState)
    QML_UNCREATABLE("made by the offline player launcher")
    // The desktop player screen's state, once the view began.
    Q_PROPERTY(QObject* player READ playerObject NOTIFY playerChanged)
public:
    WinOfflinePlayerPage(ProviderContainer& container, PlaybackRequest request, std::function<void()> close,
                         std::function<void(double positionSec, double durationSec)> onPosition,
                         QObject* parent = nullptr);
    // Shuts down when that has not happened yet.
    ~WinOfflinePlayerPage() override;
    // A page over an engine that another owner opens, follows and disposes (the offline
    // player's): it never opens, reports, disposes or closes anything itself.
    static WinOfflinePlayerPage* presenting(ProviderContainer& container, std::shared_ptr<DesktopPlayerEngine> engine,
                                            PlaybackRequest request);

    // Stops the shared player, makes the engine, listens to it and starts opening. The
    // engine's picture goes into `videoHost` before the episode opens, when one is given.
    void start(QQuickItem* videoHost = nullptr);
    // The page's view is shown: starts, and builds the player screen in its offline mode.
    // The view owns the page from now on.
    Q_INVOKABLE void begin(QQuickItem* view, QQuickItem* videoHost);
    // What the player screen is given: no episodes, mirrors or next episode, the window's
    // own full screen, and the subtitle style menu only for an external subtitle file.
    WinPlayerScreenArgs playerArgs();
    WinPlayerScreen* player() const { return m_player; }
    QObject* playerObject() const;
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

signals:
    void playerChanged();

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
    bool m_started = false;
    bool m_presenting = false;
    bool m_shutDown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<SubtitleStyle> m_appliedStyle;
    QPointer<QQuickItem> m_video;
    WinPlayerScreen* m_player = nullptr;
};

// The page's view file, pushed on the root navigator.
extern const QUrl winOfflinePlayerPageView;

// Pushes the page on the router's root navigator, above the shell, and once it has left
// shuts it down (and deletes it unless its view owns it). Never throws.
QCoro::Task<> runWinOfflinePlayerPage(QPointer<Router> router, QPointer<WinOfflinePlayerPage> page);

}  // namespace kx
