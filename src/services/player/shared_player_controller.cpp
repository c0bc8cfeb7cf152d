/*
 * Keeps the shared player's state and lets another player end it and wait for its release.
 * Stopping clears the state, waits for the frame to end and then awaits the release stored by
 * noteReleased. The coroutine and the queued call can both run after the controller is gone, so
 * they check the shared `m_alive` flag before they touch it.
 */
#include "services/player/shared_player_controller.h"

#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "ui/frame_scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kx {

namespace {

// One turn of the event loop, as awaiting an already finished future gives.
QCoro::Task<> sharedPlayerYieldOnce() {
    // The queued lambda holds the completion too, so it outlives whichever side finishes first.
    auto turn = Completion::make();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [turn] { turn->complete(); }, Qt::QueuedConnection);
    co_await *turn;
}

}  // namespace

// Starts with a completed release, so a stop before any release was noted does not wait forever.
SharedPlayerController::SharedPlayerController() : m_release(Completion::completed()) {}

// Suspended coroutines hold their own reference to the flag and read false from it after this.
SharedPlayerController::~SharedPlayerController() {
    *m_alive = false;
}

std::optional<SharedPlayerState> SharedPlayerController::build(Ref& ref) {
    m_frames = ref.read(frameSchedulerProvider);
    return std::nullopt;
}

void SharedPlayerController::play(const QString& alias, const QString& episodeId) {
    ++m_counter;
    setState(SharedPlayerState{alias, episodeId, m_counter, false});
}

void SharedPlayerController::enterFullscreen() {
    const std::optional<SharedPlayerState>& current = state();
    if (current && !current->fullscreen)
        setState(current->copyWith(std::nullopt, true));
}

void SharedPlayerController::exitFullscreen() {
    const std::optional<SharedPlayerState>& current = state();
    if (current && current->fullscreen)
        setState(current->copyWith(std::nullopt, false));
}

void SharedPlayerController::episodeChanged(const QString& episodeId) {
    const std::optional<SharedPlayerState>& current = state();
    // A repeated report of the same episode sets no new state.
    if (current && current->episodeId != episodeId)
        setState(current->copyWith(episodeId));
}

void SharedPlayerController::clear() {
    setState(std::nullopt);
}

std::shared_ptr<Completion> SharedPlayerController::noteReleased(QCoro::Task<> release) {
    auto done = Completion::make();
    // A failed release counts as finished: the next player starts anyway.
    spawn(std::move(release), [done] { done->complete(); }, [done](std::exception_ptr) { done->complete(); });
    // Only the newest release is kept. Whoever already awaits an older one holds its own pointer
    // and is not affected.
    m_release = done;
    return done;
}

QCoro::Task<> SharedPlayerController::stopForOtherPlayer() {
    std::shared_ptr<bool> alive = m_alive;
    // Yields before the state changes, so the caller's current call stack has unwound by then.
    co_await sharedPlayerYieldOnce();
    if (!*alive)
        co_return;
    if (state()) {
        setState(std::nullopt);
        // In this frame the host drops the hosted watch screen, which notes its release.
        std::shared_ptr<FrameScheduler> frames = m_frames;
        if (frames) {
            auto frameEnd = frames->endOfFrame();
            co_await std::move(frameEnd);
        }
        // The controller may have been destroyed during the frame, so the flag is checked again
        // before members are read.
        if (!*alive)
            co_return;
    }
    // Read only now, because noteReleased may have replaced it during the frame. The local copy
    // keeps this completion alive if another release is noted while waiting.
    std::shared_ptr<Completion> release = m_release;
    co_await *release;
}

const NotifierProvider<SharedPlayerController> sharedPlayerControllerProvider("sharedPlayerControllerProvider");

void stopSharedPlayerSoon(SharedPlayerController& controller) {
    // The raw pointer is used only after the flag is found alive and true, as the controller may
    // go before the queued call runs.
    std::weak_ptr<bool> alive = controller.m_alive;
    SharedPlayerController* target = &controller;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive, target] {
            if (const std::shared_ptr<bool> held = alive.lock(); held && *held)
                spawnDetached(target->stopForOtherPlayer());
        },
        Qt::QueuedConnection);
}

}  // namespace kx
