// How the desktop downloads screen hands an opened finished episode to the offline
// player page: the request it plays, and the launcher that shows the page and completes
// when the page is gone.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QQuickItem;

namespace kx {

class WinOfflineSession;
struct OfflineItem;
struct PlaybackRequest;

// Stores the watch position: position and duration in seconds.
using WinOfflinePositionSink = std::function<void(double positionSec, double durationSec)>;

// The request of a finished episode: a local Matroska file at the opened addresses, the
// fixed gestures (10-second step, volume, brightness and hold-for-speed on), not the
// viewer's saved ones.
PlaybackRequest winOfflinePlaybackRequest(const OfflineItem& item, const WinOfflineSession& session);

// Owns the session from the call on: closes it exactly once, also when it fails.
using WinOfflinePlayerLauncher = std::function<QCoro::Task<>(
    QQuickItem* context, OfflineItem item, std::shared_ptr<WinOfflineSession> session, WinOfflinePositionSink onPosition)>;

// Pushes the offline player page on the root navigator, above the shell, and completes
// once the page is gone and has shut down.
QCoro::Task<> showWinOfflinePlayerPage(QQuickItem* context, OfflineItem item,
                                       std::shared_ptr<WinOfflineSession> session, WinOfflinePositionSink onPosition);

extern const Provider<WinOfflinePlayerLauncher> winOfflinePlayerLauncherProvider;

}  // namespace kx
