// A plain playback engine that shows its own full-screen player: each presentation pushes
// a page with the desktop player screen over an inner libmpv engine onto the root
// navigator, passes the inner engine's events on, and reports exactly one PlayerClosed
// when that page goes away, whichever way it went.
#pragma once

#include "core/player/player_engine.h"
#include "core/player/root_navigator_getter.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kx {

class DesktopPlayerEngine;
class PresentedPlayerPage;
class Router;

using PresentedInnerEngineFactory = std::function<std::shared_ptr<DesktopPlayerEngine>()>;

struct PresentedMpvEngineOptions {
    // The playback is of a downloaded file: the screen shows no network indicator.
    bool offline = false;
    // Makes the inner engine of each presentation. Default: a libmpv engine drawing into
    // the app's own video view.
    PresentedInnerEngineFactory makeInner;
};

inline const QString presentedEngineDisposedMessage = QStringLiteral("Engine đã giải phóng");
inline const QString presentedEngineNoNavigatorMessage = QStringLiteral("Chưa có navigator để mở trình phát");

class PresentedMpvEngine : public PlayerEngine {
    Q_OBJECT
public:
    explicit PresentedMpvEngine(RootNavigatorGetter navigator, PresentedMpvEngineOptions options = {},
                                QObject* parent = nullptr);
    ~PresentedMpvEngine() override;

    // Shows the player page and hands it the request, or, while the page is shown, opens
    // the request on the same inner engine. Does not wait for playback to start.
    QCoro::Task<> open(PlaybackRequest request) override;
    QCoro::Task<> replaceUrl(QString url, double positionSec) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop(std::optional<QString> message = std::nullopt) override;
    // Takes the page away without a PlayerClosed and releases the inner engine.
    QCoro::Task<> dispose() override;

    DesktopPlayerEngine* innerEngine() const { return m_inner.get(); }
    bool isPresenting() const { return m_shown != nullptr; }

private:
    struct Presentation;

    void forward(const PlayerEvent& event);
    void removeRoute(std::shared_ptr<Presentation> presentation);
    void onRouteGone(std::shared_ptr<Presentation> presentation);
    void releaseInner();

    RootNavigatorGetter m_navigator;
    PresentedMpvEngineOptions m_options;
    std::shared_ptr<DesktopPlayerEngine> m_inner;
    QMetaObject::Connection m_innerEvents;
    std::shared_ptr<Presentation> m_shown;
    bool m_closedEmitted = false;
    bool m_disposed = false;
    double m_lastPositionSec = 0;
    double m_lastDurationSec = 0;
};

}  // namespace kx
