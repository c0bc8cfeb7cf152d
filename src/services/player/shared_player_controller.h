// The one shared player of the desktop title pages: what plays (a title, an episode, a
// generation and the full-screen flag) or nothing. Other players stop it before they play
// and wait until its last playback session has been released.
#pragma once

#include "services/player/shared_player_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kx {

class Completion;
class FrameScheduler;

class SharedPlayerController : public Notifier<std::optional<SharedPlayerState>> {
public:
    SharedPlayerController();
    ~SharedPlayerController() override;

    std::optional<SharedPlayerState> build(Ref& ref) override;

    // Every call is a new generation, also for what already plays.
    void play(const QString& alias, const QString& episodeId);
    void enterFullscreen();
    void exitFullscreen();
    // Keeps the generation, so the screen that reported the change does not start again.
    void episodeChanged(const QString& episodeId);
    void clear();
    // Keeps the release of the last hosted watch screen (its failure counts as done) and
    // answers it.
    std::shared_ptr<Completion> noteReleased(QCoro::Task<> release);
    // Ends the shared player and completes once its last playback session is released.
    // Never fails.
    QCoro::Task<> stopForOtherPlayer();

    int playCounter() const { return m_counter; }
    // The release noted last; completed when nothing is pending.
    std::shared_ptr<Completion> pendingRelease() const { return m_release; }

private:
    friend void stopSharedPlayerSoon(SharedPlayerController& controller);

    int m_counter = 0;
    std::shared_ptr<Completion> m_release;
    std::shared_ptr<FrameScheduler> m_frames;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const NotifierProvider<SharedPlayerController> sharedPlayerControllerProvider;

// Queues stopForOtherPlayer of `controller` and returns at once; nobody waits for it.
void stopSharedPlayerSoon(SharedPlayerController& controller);

}  // namespace kx
