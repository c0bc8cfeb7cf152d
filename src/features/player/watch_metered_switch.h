// The network turns metered while an episode plays: pause, ask the metered question,
// carry out the answer. One question at a time. A native player closes before the
// question (playing on starts afresh); the desktop player stays open and paused with its
// session, and goes on where it was.
#pragma once

#include "core/player/play_source.h"
#include "services/metered_warning/metered_decision.h"
#include "services/metered_warning/metered_warning_prompt.h"
#include "features/player/watch_metered_answer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class PlaybackSession;
class PlayerEngine;

class WatchMeteredSwitch {
public:
    // What the switch reads from and asks of its screen.
    struct Hooks {
        std::function<bool()> mounted;
        std::function<std::shared_ptr<PlaybackSession>()> session;
        std::function<PlayerEngine*()> engine;
        std::function<DesktopPlayerEngine*()> desktopEngine;  // null for a native player
        // The native player closes: the screen lets go of its session and shows loading.
        std::function<void()> releaseSession;
        std::function<std::optional<PlaySource>(const PlaySource&)> lighterThan;
        std::function<std::optional<QString>()> episodeTitle;
        std::function<QCoro::Task<std::optional<MeteredDecision>>(MeteredPromptInput)> ask;
        std::function<void()> exit;
        std::function<QCoro::Task<>()> offerDownloadThenExit;
        // A new start of the episode that asks no metered question.
        std::function<QCoro::Task<>(std::optional<QString> sourceId, double resumeAt)> restart;
        // Stops the player, closes the session and leaves.
        std::function<QCoro::Task<>()> leave;
    };

    explicit WatchMeteredSwitch(Hooks hooks);
    ~WatchMeteredSwitch();
    WatchMeteredSwitch(const WatchMeteredSwitch&) = delete;
    WatchMeteredSwitch& operator=(const WatchMeteredSwitch&) = delete;

    // Nothing without an active granted session and an engine, or while a question runs.
    QCoro::Task<> run();
    bool busy() const { return m_busy; }

private:
    QCoro::Task<> carryOut(WatchMeteredAnswer answer, double position, bool desktop,
                           std::shared_ptr<PlaybackSession> session);

    Hooks m_hooks;
    bool m_busy = false;
    std::shared_ptr<WatchMeteredSwitch*> m_alive;
};

}  // namespace kx
