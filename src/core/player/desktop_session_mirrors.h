// The mirror side of a desktop playback session: the app's switcher seen from this session,
// the start probe, and the mirror remembered for this network as the one to ask for.
#pragma once

#include "core/player/http_mirror_sampler.h"

#include <memory>

namespace kx {

class MirrorMemory;
class MirrorSwitcher;
struct PlaybackSessionOptions;

// Fills the switcher, the start probe and the preferred mirror of `options`; the probe
// carries the media headers already in `options`. Without a memory the probe still
// measures but nothing is remembered or asked for.
void useDesktopSessionMirrors(PlaybackSessionOptions& options, std::shared_ptr<MirrorSwitcher> switcher,
                              std::shared_ptr<const MirrorMemory> memory,
                              HttpMirrorSampler sampler = HttpMirrorSampler());

}  // namespace kx
