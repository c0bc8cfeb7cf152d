// How the watch screen ends: a session that ends, the desktop player closed, the way
// back, and the download offered instead of watching. The screen leaves once, until it
// is allowed to again (the shared copy starting on another episode or title).
#pragma once

#include "core/player/play_start_result.h"
#include "core/player/playback_session.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

class PlayerEngine;
class Router;

class WatchLeaveSequence {
public:
    // What the sequence reads from and asks of its screen.
    struct Hooks {
        std::function<bool()> mounted;
        std::function<std::shared_ptr<PlaybackSession>()> session;
        std::function<PlayerEngine*()> engine;
        std::function<bool()> desktop;  // the desktop player shows its own end message
        std::function<bool()> inSharedHost;
        std::function<bool()> fullscreen;
        std::function<void()> showStopped;
        std::function<void(PlayStartVipRequired)> showVip;
        std::function<void(QString code, QString message, bool retryable)> fail;
        // The shared copy leaves by clearing the shared player, and leaves full screen alone.
        std::function<void()> clearSharedPlayer;
        std::function<void()> exitSharedFullscreen;
        std::function<Router*()> router;
        std::function<QString()> alias;  // the title page the route copy falls back to
        std::function<bool()> hasEpisode;  // an opened episode that can be downloaded
        // Offers the opened episode's download; may throw.
        std::function<QCoro::Task<>()> offerDownload;
    };

    explicit WatchLeaveSequence(Hooks hooks);
    ~WatchLeaveSequence();
    WatchLeaveSequence(const WatchLeaveSequence&) = delete;
    WatchLeaveSequence& operator=(const WatchLeaveSequence&) = delete;

    // Waits for the session's end and shows it while the session is still the screen's
    // (on the desktop player only where the shared copy's inline frame shows it).
    QCoro::Task<> followEnd(std::shared_ptr<PlaybackSession> session);
    // The desktop player was closed: the session closes and its end shows.
    QCoro::Task<> afterDesktopPlayer();
    void showEnd(SessionEndReason reason);

    // Back a page, to the title page when there is none; the shared copy clears the
    // shared player. Once only.
    void exit();
    void allowExitAgain() { m_exiting = false; }
    // Stops the engine, closes the session, then leaves.
    QCoro::Task<> leave();
    // The shared copy in full screen only leaves full screen.
    void back();

    // Offers the download, then leaves, also when it could not be offered.
    QCoro::Task<> downloadThenExit();
    // Pauses and offers the download; the screen stays.
    QCoro::Task<> downloadFromPlayer();

private:
    Hooks m_hooks;
    bool m_exiting = false;
    std::shared_ptr<WatchLeaveSequence*> m_alive;
};

}  // namespace kx
