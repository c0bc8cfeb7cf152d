/*
 * Wires the mirror choices of a playback session into its options as callbacks that start
 * coroutines later. Each callback captures shared ownership of the memory or the probe and passes
 * it by value to a small free coroutine, which waits for the real work. The headers are copied
 * into the probe during the call, so they must be set before it.
 */
#include "core/player/desktop_session_mirrors.h"

#include "core/player/mirror_memory.h"
#include "core/player/mirror_probe.h"
#include "core/player/playback_session.h"
#include "core/player/session_mirror_switcher.h"

namespace kx {

namespace {

// The memory travels in each coroutine's frame: a pick or a background remember may
// outlive the session that started it.
QCoro::Task<std::optional<QString>> desktopMirrorsRecent(std::shared_ptr<const MirrorMemory> memory,
                                                         qint64 maxAgeMs) {
    auto asking = memory->recent(maxAgeMs);
    co_return co_await std::move(asking);
}

QCoro::Task<> desktopMirrorsRemember(std::shared_ptr<const MirrorMemory> memory, QString mirrorId) {
    auto storing = memory->remember(std::move(mirrorId));
    co_await std::move(storing);
}

QCoro::Task<std::optional<QString>> desktopMirrorsPreferred(std::shared_ptr<const MirrorMemory> memory) {
    auto asking = memory->preferred();
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<PlayMirror>> desktopMirrorsPick(std::shared_ptr<const MirrorStartProbe> probe,
                                                          PlayGrant grant) {
    auto picking = probe->pick(std::move(grant));
    co_return co_await std::move(picking);
}

}  // namespace

void useDesktopSessionMirrors(PlaybackSessionOptions& options, std::shared_ptr<MirrorSwitcher> switcher,
                              std::shared_ptr<const MirrorMemory> memory, HttpMirrorSampler sampler) {
    options.mirrorSwitcher = std::make_shared<StandardSessionMirrorSwitcher>(std::move(switcher));

    MirrorStartProbe::RecentMirror recent;
    MirrorStartProbe::RememberMirror remember;
    if (memory) {
        // These lambdas are plain functions, not coroutines: a coroutine lambda would read its
        // captures from the closure, which may be gone by the time it resumes.
        recent = [memory](qint64 maxAgeMs) { return desktopMirrorsRecent(memory, maxAgeMs); };
        remember = [memory](QString mirrorId) { return desktopMirrorsRemember(memory, std::move(mirrorId)); };
        options.preferMirror = [memory]() { return desktopMirrorsPreferred(memory); };
    } else {
        // Clears a preference left in the options by an earlier setup, which would otherwise still
        // be asked.
        options.preferMirror = {};
    }
    auto probe = std::make_shared<const MirrorStartProbe>(std::move(sampler), std::move(recent), std::move(remember),
                                                          options.headers, MirrorProbeTimings{});
    options.pickStartMirror = [probe](PlayGrant grant) { return desktopMirrorsPick(probe, std::move(grant)); };
}

}  // namespace kx
