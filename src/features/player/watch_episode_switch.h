// Switching episodes while one plays: one picked in the player, the next one (also after
// the end with autoplay, counted down by up-next), and the native player's suggestions
// that close it. One switch at a time.
#pragma once

#include "core/player/player_enums.h"
#include "data/models/movie_detail.h"
#include "services/player/native_player_engine.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class PlaybackSession;
class PlayerEngine;
class Router;
class UpNextController;
class WatchDesktopStatusFollower;

// What the player says when it moves on to the next episode by itself.
QString watchAutoNextText(const QString& nextTitle);

class WatchEpisodeSwitch {
public:
    // What the switch reads from and asks of its screen.
    struct Hooks {
        std::function<bool()> mounted;
        std::function<std::shared_ptr<PlaybackSession>()> session;
        std::function<PlayerEngine*()> engine;
        std::function<DesktopPlayerEngine*()> desktopEngine;  // null for a native player
        // The screen lets go of its session and shows loading; returns the session.
        std::function<std::shared_ptr<PlaybackSession>()> takeSession;
        std::function<bool()> playing;
        std::function<bool()> meteredBusy;
        // Whether a start would ask the metered question now.
        std::function<QCoro::Task<bool>()> meteredAskDue;
        std::function<std::optional<Episode>(const QString& episodeId)> otherEpisode;
        std::function<std::optional<Episode>()> nextEpisode;
        // The episode now asked for becomes the screen's current one.
        std::function<void(const QString& episodeId)> chooseEpisode;
        std::function<QCoro::Task<>(std::optional<QString> sourceId, std::optional<double> resumeAt,
                                    bool skipMetered)>
            start;
        std::function<bool()> autoplayNext;
        std::function<AudioPreference()> audioPreference;
        std::function<WatchDesktopStatusFollower*()> statusFollower;
        std::function<UpNextController*()> upNext;
        std::function<Router*()> router;
        std::function<QCoro::Task<>()> offerDownloadThenExit;
        // Tells the viewer (and a screen reader) what just happened.
        std::function<void(const QString& text, int durationMs)> showSnack;
    };

    explicit WatchEpisodeSwitch(Hooks hooks);
    ~WatchEpisodeSwitch();
    WatchEpisodeSwitch(const WatchEpisodeSwitch&) = delete;
    WatchEpisodeSwitch& operator=(const WatchEpisodeSwitch&) = delete;

    // Another episode of the loaded title by id; nothing for the one that plays.
    void onEpisodeRequested(const QString& episodeId);
    // An automatic request (the episode ended) follows the autoplay setting.
    void onNextEpisodeRequested(bool automatic);
    // Completes when the new start is handled. A native player stays open for it unless
    // the metered question is due.
    QCoro::Task<> playEpisode(Episode episode);
    // A native player closes (the session's final report at `positionSec`).
    QCoro::Task<> closeNativePlayer(std::optional<double> positionSec = std::nullopt);
    // The desktop engine's status: the audio track, and up-next once the episode ended.
    void onDesktopStatus();
    // A native player's suggestion closes it; the speed test comes back to the same place.
    QCoro::Task<> onSuggestion(PlayerSuggestionEvent event);

    bool switching() const { return m_switching; }

private:
    void announceAutoNext(const Episode& next);

    Hooks m_hooks;
    bool m_switching = false;
    bool m_stopEngineUnlessPlaying = false;
    std::shared_ptr<WatchEpisodeSwitch*> m_alive;
};

}  // namespace kx
